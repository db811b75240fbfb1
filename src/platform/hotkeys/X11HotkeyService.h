#pragma once

#include <map>
#include <memory>
#include <optional>

#include <QAbstractNativeEventFilter>

#include "platform/hotkeys/GlobalHotkeyService.h"
#include "platform/hotkeys/X11Keyboard.h"

struct xcb_connection_t;

namespace tavelo::platform {

// Hot keys as key grabs on the root window of the application's X connection. Each combination
// is grabbed four times, with and without Num Lock and Caps Lock, so the lock keys do not matter.
// Presses arrive through Qt's event dispatching, so on the main thread.
class X11HotkeyService : public GlobalHotkeyService, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // The service on Qt's own X connection (its events reach us through Qt); none without one.
    static std::unique_ptr<X11HotkeyService> forConnection(xcb_connection_t* connection);

    X11HotkeyService(xcb_connection_t* connection, quint32 rootWindow);
    ~X11HotkeyService() override;

    Handle registerHotkey(quint32 keyCode, quint32 modifierFlags, const QString& name,
                          quint32 id) override;
    void unregisterHotkey(Handle handle) override;
    // Working; taken when another client grabbed it first; unavailable when this keyboard lacks
    // the key. Both are mended by recording another combination.
    HotkeyStatus status(const QString& name) const override;

private:
    struct Grab {
        quint8 xKeycode;
        quint16 modifierMask;
        friend bool operator==(const Grab&, const Grab&) = default;
    };
    struct Registration {
        std::optional<Grab> grab;  // none when the key has no keycode on this server
        QString name;
        quint32 id;
        bool grabbed = false;  // the server gave us the grab (or another registration holds it)
    };

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    // Grabs a combination with every lock state; false when another client holds it.
    bool grab(const Grab& grab);
    void ungrab(const Grab& grab);
    bool grabInUse(const Grab& grab, Handle except) const;
    quint16 lockMasks() const;

    xcb_connection_t* connection_;
    quint32 rootWindow_;
    X11Keyboard keyboard_;
    std::map<Handle, Registration> registrations_;
    Handle nextHandle_ = 1;
    struct HeldKey {
        quint8 keycode;
        std::optional<quint32> releaseTime;  // of its latest release, which may be a repeat
    };
    std::optional<HeldKey> heldKey_;  // the key of the latest press, to skip auto-repeat
};

}  // namespace tavelo::platform
