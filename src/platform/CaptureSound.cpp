/*
 * Makes each capture sound a CanberraCaptureSound, so callers depend on the CaptureSound interface
 * alone.
 */
#include "platform/CaptureSound.h"

#include "platform/CanberraCaptureSound.h"

namespace tavelo::platform {

std::unique_ptr<CaptureSound> CaptureSound::create(const QString& soundFile) {
    return std::make_unique<CanberraCaptureSound>(soundFile);
}

}  // namespace tavelo::platform
