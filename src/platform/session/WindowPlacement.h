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
};

}  // namespace tavelo::platform
