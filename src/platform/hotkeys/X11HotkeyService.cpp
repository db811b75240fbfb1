/*
 * Grabs key combinations on the X root window and turns the key events that Qt hands to the native
 * event filter into hotkeyPressed signals. Registering translates a key code and modifier bits
 * through keyboard_, asks the server for the grab and stores the outcome, which status() reads
 * back later. Unregistering gives a grab back only when no other registration still holds it. The
 * filter strips the lock bits from an event before comparing it with the stored grabs, so stored
 * masks must be free of those bits too.
 */
#include "platform/hotkeys/X11HotkeyService.h"

#include <cstdlib>

#include <xcb/xcb.h>
#include <QCoreApplication>
#include <QGuiApplication>

#include "platform/LogLine.h"

namespace tavelo::platform {

namespace {

constexpr quint8 badAccess = 10;
// Shift, Lock, Control, Mod1 ... Mod5: the modifier part of an event's state.
constexpr quint16 coreModifiers = 0xFF;

}  // namespace

std::unique_ptr<X11HotkeyService> X11HotkeyService::forConnection(xcb_connection_t* connection) {
    if (!connection) {
        return nullptr;
    }
    // The iterator starts at the connection's first screen, so hot keys are grabbed on that
    // screen's root window alone.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) {
        return nullptr;
    }
    return std::make_unique<X11HotkeyService>(connection, screen->root);
}

X11HotkeyService::X11HotkeyService(xcb_connection_t* connection, quint32 rootWindow)
    : connection_(connection), rootWindow_(rootWindow), keyboard_(X11Keyboard::query(connection)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

// The application object may already be gone here, but the X connection must still be open,
// because the loop sends ungrab requests on it. unregisterHotkey() erases the entry, so the loop
// starts from begin() again each time.
X11HotkeyService::~X11HotkeyService() {
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    while (!registrations_.empty()) {
        unregisterHotkey(registrations_.begin()->first);
    }
}

GlobalHotkeyService::Handle X11HotkeyService::registerHotkey(quint32 keyCode, quint32 modifierFlags,
                                                             const QString& name, quint32 id) {
    const Handle handle = nextHandle_++;
    Registration registration{std::nullopt, name, id, false};
    const std::optional<quint8> xKeycode = keyboard_.keyCodes().xKeycode(keyCode);
    if (!xKeycode) {
        logLine(
            QStringLiteral("⚠️ Hot key %1 cannot be registered: this keyboard has no such key")
                .arg(X11Keyboard::combinationText(keyCode, modifierFlags)));
    } else {
        registration.grab = Grab{*xKeycode, keyboard_.modifierMask(modifierFlags)};
        // A second grab of the same combination by this client would replace the first, so a
        // combination registered twice is grabbed once and fires the first registration.
        registration.grabbed = grabInUse(*registration.grab, handle) || grab(*registration.grab);
        if (!registration.grabbed) {
            logLine(QStringLiteral("⚠️ Hot key %1 is already taken by another program")
                        .arg(X11Keyboard::combinationText(keyCode, modifierFlags)));
        }
    }
    // A registration that failed is stored as well, since status() has nothing else to tell the
    // reason from. It must be in the map before the signal, so that a listener asking for the
    // status at once sees the new entry.
    registrations_.emplace(handle, registration);
    emit statusChanged(name);
    return handle;
}

HotkeyStatus X11HotkeyService::status(const QString& name) const {
    // Handles only grow, so walking backwards lets the newest registration of a name decide: with
    // handles 3 and 7 under one name, 7 answers.
    for (auto it = registrations_.rbegin(); it != registrations_.rend(); ++it) {
        if (it->second.name != name) {
            continue;
        }
        if (!it->second.grab) {
            return {HotkeyState::unavailable, HotkeyRemedy::recordAnother, {}};
        }
        return it->second.grabbed
                   ? HotkeyStatus{HotkeyState::working, HotkeyRemedy::none, {}}
                   : HotkeyStatus{HotkeyState::taken, HotkeyRemedy::recordAnother, {}};
    }
    return GlobalHotkeyService::status(name);
}

void X11HotkeyService::unregisterHotkey(Handle handle) {
    const auto found = registrations_.find(handle);
    if (found == registrations_.end()) {
        return;
    }
    // Copied because erasing the entry invalidates found. The ungrab is also sent after a refused
    // grab, which gives back those lock-state variants that the server did grant.
    const std::optional<Grab> grab = found->second.grab;
    registrations_.erase(found);
    if (grab && !grabInUse(*grab, handle)) {
        ungrab(*grab);
    }
}

quint16 X11HotkeyService::lockMasks() const {
    return XCB_MOD_MASK_LOCK | keyboard_.numLockMask();
}

bool X11HotkeyService::grab(const Grab& grab) {
    // With Ctrl (0x4) and Num Lock on 0x10, the four masks grabbed are 0x4, 0x6, 0x14 and 0x16.
    const quint16 locks[] = {0, XCB_MOD_MASK_LOCK, keyboard_.numLockMask(), lockMasks()};
    xcb_void_cookie_t cookies[4];
    for (int i = 0; i < 4; ++i) {
        // The 0 is owner_events: the server then reports the key against the root window even
        // while one of our own windows has the focus, which the key->event test in
        // nativeEventFilter() relies on.
        cookies[i] = xcb_grab_key_checked(connection_, 0, rootWindow_,
                                          static_cast<quint16>(grab.modifierMask | locks[i]),
                                          grab.xKeycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    }
    bool taken = false;
    for (const xcb_void_cookie_t& cookie : cookies) {
        // Each cookie is checked even after a first refusal, so that every error is collected and
        // freed here.
        if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
            taken = taken || error->error_code == badAccess;
            std::free(error);
        }
    }
    return !taken;
}

void X11HotkeyService::ungrab(const Grab& grab) {
    const quint16 locks[] = {0, XCB_MOD_MASK_LOCK, keyboard_.numLockMask(), lockMasks()};
    for (quint16 lock : locks) {
        xcb_ungrab_key(connection_, grab.xKeycode, rootWindow_,
                       static_cast<quint16>(grab.modifierMask | lock));
    }
    // Ungrab requests have no reply to wait for, so without the flush they could sit in the output
    // buffer while the keys stay grabbed.
    xcb_flush(connection_);
}

bool X11HotkeyService::grabInUse(const Grab& grab, Handle except) const {
    for (const auto& [handle, registration] : registrations_) {
        if (handle != except && registration.grabbed && registration.grab == grab) {
            return true;
        }
    }
    return false;
}

bool X11HotkeyService::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks an event sent by another client, so 0x82 and 0x02 both count as a key
    // press.
    const quint8 type = event->response_type & 0x7F;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) {
        return false;
    }
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    // Holding the combination repeats the key: as a release and a press with the same time
    // stamp, or as presses alone when the server reports repeats detectably. It counts once.
    // The release counts wherever it went: what the key opened (the area selector) may have
    // grabbed the keyboard before the key came up, and a release missed would make the next
    // press look like a repeat.
    if (type == XCB_KEY_RELEASE) {
        if (heldKey_ && heldKey_->keycode == key->detail) {
            heldKey_->releaseTime = key->time;
        }
        return false;
    }
    if (key->event != rootWindow_) {
        return false;  // a key typed into one of our own windows
    }
    // Press at 100, release at 600, press at 600: the equal stamps make the second press a repeat,
    // which is swallowed. After a release at 700, a press at 900 differs and fires again.
    if (heldKey_ && heldKey_->keycode == key->detail &&
        (!heldKey_->releaseTime || *heldKey_->releaseTime == key->time)) {
        heldKey_->releaseTime.reset();
        return true;
    }
    heldKey_.reset();
    // Bits above the modifiers are mouse buttons. With Num Lock on 0x10, a state of 0x114 becomes
    // 0x14 and then 0x4, which equals a stored Ctrl grab.
    const Grab pressed{key->detail,
                       static_cast<quint16>(key->state & coreModifiers & ~lockMasks())};
    for (const auto& [handle, registration] : registrations_) {
        if (registration.grab == pressed) {
            // Set before the signal, so that repeats are recognised even if a slot runs an event
            // loop of its own.
            heldKey_ = HeldKey{key->detail, std::nullopt};
            emit hotkeyPressed(registration.name, registration.id);
            return true;
        }
    }
    return false;
}

}  // namespace tavelo::platform
