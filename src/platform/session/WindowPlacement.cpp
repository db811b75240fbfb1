#include "platform/session/WindowPlacement.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include <QEvent>
#include <QPointer>
#include <QTimer>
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

// Gives the window its size limits back once its first frame is on screen: the compositor
// decides whether to float a window when it maps it, and not again.
class SizeLimitsAfterMap : public QObject {
public:
    SizeLimitsAfterMap(QWindow* window, QSize minimum, QSize maximum)
        : QObject(window), window_(window), minimum_(minimum), maximum_(maximum) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && window_->isExposed()) {
            window_->removeEventFilter(this);
            // After this turn of the event loop, in which the first frame is drawn and sent.
            QTimer::singleShot(0, this, [this] {
                window_->setMinimumSize(minimum_);
                window_->setMaximumSize(maximum_);
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWindow* window_;
    QSize minimum_;
    QSize maximum_;
};

}  // namespace

void WindowPlacement::floatOnTilingDesktops(QWindow* window) {
    // X11 window managers and the big Wayland desktops float windows anyway.
    if (!window || PlatformLoader::toolkitDisplayServer() != DisplayServer::wayland ||
        window->isVisible()) {
        return;
    }
    new SizeLimitsAfterMap(window, window->minimumSize(), window->maximumSize());
    window->setMinimumSize(window->size());
    window->setMaximumSize(window->size());
}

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
