#pragma once

#include <memory>

#include <QString>

namespace tavelo::platform {

// The short sound of a capture: our own sound file, else the theme's capture sound, else
// its bell. Plays in the background; never blocks, never fails loudly.
class CaptureSound {
public:
    virtual ~CaptureSound() = default;
    virtual void play() = 0;

    static std::unique_ptr<CaptureSound> create(const QString& soundFile);
};

}  // namespace tavelo::platform
