#pragma once

#include <QUrl>

namespace tavelo::platform {

// Whether a URL names a web resource: valid, http or https, with a host. Addresses that reach
// the network or the desktop's handlers from outside input are held to this.
bool isWebAddress(const QUrl& url);

}  // namespace tavelo::platform
