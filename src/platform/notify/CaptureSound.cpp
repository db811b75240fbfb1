/*
 * Builds the libcanberra implementation behind the CaptureSound interface, so callers need not
 * include its header.
 */
#include "platform/notify/CaptureSound.h"

#include "platform/notify/CanberraCaptureSound.h"

namespace tavelo::platform {

std::unique_ptr<CaptureSound> CaptureSound::create(const QString& soundFile) {
    return std::make_unique<CanberraCaptureSound>(soundFile);
}

}  // namespace tavelo::platform
