#pragma once

namespace tavelo::platform {

// Which kind of display session the program runs in.
class DisplayServer {
public:
    // True in a Wayland session, also when Qt itself runs through XWayland: the X11 tools see
    // only the X clients there, while the Wayland ones see the whole desktop.
    static bool isWayland();
};

}  // namespace tavelo::platform
