#include "platform/session/WindowPlacement.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include <QWindow>

#include "platform/PlatformLoader.h"

namespace tavelo::platform {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(reply);
    return result;
}

}  // namespace

void WindowPlacement::showOnAllWorkspaces(QWindow* window) {
    xcb_connection_t* connection = PlatformLoader::x11Connection();
    if (!window || !connection) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window->winId());
    // _NET_WM_DESKTOP 0xFFFFFFFF means "all desktops"; the sticky state says the same to
    // window managers that look at the state instead.
    const uint32_t allDesktops = 0xFFFFFFFF;
    const xcb_atom_t desktop = atom(connection, "_NET_WM_DESKTOP");
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t sticky = atom(connection, "_NET_WM_STATE_STICKY");
    if (desktop != XCB_ATOM_NONE) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32,
                            1, &allDesktops);
    }
    if (state != XCB_ATOM_NONE && sticky != XCB_ATOM_NONE) {
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1,
                            &sticky);
    }
    xcb_flush(connection);
}

}  // namespace tavelo::platform
