/*
 * Tests a URL's validity, scheme and host from the parsed QUrl, without network access.
 */
#include "platform/network/WebAddress.h"

namespace tavelo::platform {

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

}  // namespace tavelo::platform
