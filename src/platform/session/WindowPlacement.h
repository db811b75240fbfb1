#pragma once

class QWindow;

namespace tavelo::platform {

// Window-manager hints Qt has no words for.
class WindowPlacement {
public:
    // Asks the window manager to show the window on every workspace. Call before the window is
    // first shown; window managers read the hint when the window appears. Does nothing where the
    // display server has no such notion.
    static void showOnAllWorkspaces(QWindow* window);

    // Asks a tiling Wayland compositor (sway and others on wlroots) to float the window, as
    // every other desktop does, instead of tiling it into a column too narrow for it. Such
    // compositors float a window of a fixed size: it is mapped at its current size, and its own
    // limits come back once it is on screen. Call after sizing it, just before it is first shown.
    static void floatOnTilingDesktops(QWindow* window);
};

}  // namespace tavelo::platform
