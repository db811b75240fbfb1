#pragma once

#include <QByteArray>
#include <QString>

#include "platform/notify/CaptureSound.h"

namespace tavelo::platform {

// The capture sound through libcanberra, the desktop's event-sound library.
class CanberraCaptureSound : public CaptureSound {
public:
    explicit CanberraCaptureSound(const QString& soundFile);

    void play() override;

private:
    QByteArray soundFile_;
};

}  // namespace tavelo::platform
