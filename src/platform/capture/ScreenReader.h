#pragma once

#include <vector>

#include <QImage>
#include <QRect>
#include <QString>

#include "platform/capture/ScreenArea.h"

namespace tavelo::platform {

// The pixels of one screen as they were at one moment.
struct ScreenPixels {
    ScreenArea screen;
    QImage image;  // in device pixels, screen.pixels.size() big
};

// Reads the screen's pixels straight into memory: no child process writing a file, no PNG to
// encode and decode again. Where no reader works, captures fall back to a ScreenCaptureTool.
class ScreenReader {
public:
    virtual ~ScreenReader() = default;

    // The primary screen; a null image when it cannot be read.
    virtual QImage readPrimaryScreen() = 0;
    // Every screen, the primary one first; empty when they cannot all be read.
    virtual std::vector<ScreenPixels> readScreens() = 0;
    // The rectangles of the windows on screen in device pixels, the top-most first, for picking
    // a window with a click; empty where the display server does not tell (Wayland).
    virtual std::vector<QRect> windowRects() { return {}; }
    // What is being used, for diagnostics ("xcb", "grim").
    virtual QString name() const = 0;
    // Why the last read gave nothing, in words for the user; empty when it worked or the
    // reader cannot tell.
    virtual QString lastFailure() const { return QString(); }
};

}  // namespace tavelo::platform
