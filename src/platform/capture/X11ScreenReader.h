#pragma once

#include <map>
#include <memory>

#include "platform/capture/ScreenReader.h"
#include "platform/capture/XcbImageGrab.h"

struct xcb_connection_t;

namespace tavelo::platform {

// The screens of Qt's X display, read from its root window over Qt's own connection.
class X11ScreenReader : public ScreenReader {
public:
    // The reader of the default screen of `connection`'s display; null without a connection.
    static std::unique_ptr<X11ScreenReader> forConnection(xcb_connection_t* connection);

    X11ScreenReader(xcb_connection_t* connection, std::uint32_t rootWindow);

    QImage readPrimaryScreen() override;
    std::vector<ScreenPixels> readScreens() override;
    std::vector<QRect> windowRects() override;
    QString name() const override { return QStringLiteral("xcb"); }

    XcbImageGrab& grab() { return grab_; }

private:
    // The root window `area` lies on: a display may have several X screens (":0.1"), each its
    // own root with its own pixels at the same coordinates.
    std::uint32_t rootOf(const ScreenArea& area);
    XcbImageGrab& grabFor(std::uint32_t root);

    xcb_connection_t* connection_;
    std::uint32_t root_;
    XcbImageGrab grab_;
    std::map<std::uint32_t, std::unique_ptr<XcbImageGrab>> otherRoots_;
};

}  // namespace tavelo::platform
