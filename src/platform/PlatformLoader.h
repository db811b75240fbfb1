#pragma once

#include <memory>

#include <QString>

#include "platform/DisplayServer.h"

struct xcb_connection_t;

namespace tavelo::platform {

class ClipboardWriter;
class ColorSchemeSource;
class GlobalHotkeyService;
class ScreenCaptureTool;
class LoginItemService;
class ScreenReader;

// The one place that decides which display server this session has and, from that, which backend
// of each display-dependent facility the program uses.
class PlatformLoader {
public:
    // Set to x11, wayland or none, this environment variable overrides the decision (for tests).
    static constexpr const char* overrideVariable = "TAVELO_DISPLAY_SERVER";
    // Set to none, this one turns reading the screen in process off, so every capture runs the
    // capture tool (to compare the two, and to test the fallback).
    static constexpr const char* screenReaderVariable = "TAVELO_SCREEN_READER";

    // The session's display server, which picks every backend: the override; else Wayland when Qt
    // speaks Wayland, or runs through XWayland in a Wayland session (X11 tools see only the X
    // clients there, and X11 grabs fire only while an X window has the focus); else X11 when Qt
    // speaks X11. Without a display connection of Qt's own: WAYLAND_DISPLAY, then DISPLAY, then
    // XDG_SESSION_TYPE.
    static DisplayServer displayServer();

    // What Qt itself talks to: x11 on its xcb platform (also through XWayland), wayland on its
    // Wayland platforms, none without a GUI application or on offscreen. It decides how Qt's own
    // key events and clipboard behave, not which backend is used.
    static DisplayServer toolkitDisplayServer();

    // Qt's own X connection; null unless Qt runs on X11.
    static xcb_connection_t* x11Connection();

    // Whether Qt has a display to open windows on (or was told which platform to use), before
    // any application object exists.
    static bool canOpenWindows();

    // The backends for this session.
    static std::unique_ptr<GlobalHotkeyService> createHotkeyService();
    static std::unique_ptr<ScreenCaptureTool> createCaptureTool();
    // Reads the screen in process: xcb on X11, grim on wlroots; null elsewhere (then captures run
    // the capture tool).
    static std::unique_ptr<ScreenReader> createScreenReader();
    static std::unique_ptr<ClipboardWriter> createClipboardWriter();
    // The desktop's colour scheme: the Settings portal on the session bus where one answers
    // (on X11 and Wayland alike), else a source that states no preference.
    static std::unique_ptr<ColorSchemeSource> createColorSchemeSource();
    // Launch at login: an XDG autostart entry, or inside a Flatpak sandbox the Background portal.
    static std::unique_ptr<LoginItemService> createLoginItemService(const QString& applicationId,
                                                                    const QString& executablePath);
};

}  // namespace tavelo::platform
