#pragma once

#include <memory>

#include <QObject>
#include <QString>

#include "platform/hotkeys/HotkeyStatus.h"

namespace tavelo::platform {

// System-wide key combinations. Key codes are the stored, layout-independent position codes
// (the key labelled 6 on a US keyboard is 22); modifier bits are 0x100 Ctrl, 0x200 Shift,
// 0x800 Alt, 0x1000 Super. Presses arrive as hotkeyPressed on the main thread.
class GlobalHotkeyService : public QObject {
    Q_OBJECT
public:
    using Handle = int;

    ~GlobalHotkeyService() override = default;

    // Registers one combination under a name by role ("copy-screenshot") and a number. Always
    // returns a handle; a combination the system refuses never fires and is logged by the backend.
    // The portal backend hands the name to the desktop as its shortcut id, so it is printable
    // ASCII without spaces.
    virtual Handle registerHotkey(quint32 keyCode, quint32 modifierFlags, const QString& name,
                                  quint32 id) = 0;
    virtual void unregisterHotkey(Handle handle) = 0;
    // What pressing a name's combination does, for backends that show it to the user.
    virtual void describeHotkey(const QString& name, const QString& description) {
        Q_UNUSED(name);
        Q_UNUSED(description);
    }
    // What became of a name's registration. Backends that cannot tell report it working.
    virtual HotkeyStatus status(const QString& name) const {
        Q_UNUSED(name);
        return {HotkeyState::working, HotkeyRemedy::none, {}};
    }
    // Carries out a remedy the user chose (after any consent the caller asked for). Backends
    // without one ignore it.
    virtual void applyRemedy(HotkeyRemedy remedy) { Q_UNUSED(remedy); }

signals:
    void hotkeyPressed(const QString& name, quint32 id);
    // A name's status changed (the desktop answered, the user bound another key).
    void statusChanged(const QString& name);
};

}  // namespace tavelo::platform
