#pragma once

#include <QString>

#include "platform/hotkeys/KeyCodeMap.h"

struct xcb_connection_t;

namespace tavelo::platform {

// What a key grab needs to know about an X server's keyboard: which keycode sits at each key
// position, and which modifier masks carry Alt, Super and Num Lock.
class X11Keyboard {
public:
    // Asks the server; positions fall back to evdev keycodes when the server names no keys.
    static X11Keyboard query(xcb_connection_t* connection);

    const KeyCodeMap& keyCodes() const { return keyCodes_; }
    quint16 altMask() const { return altMask_; }
    quint16 superMask() const { return superMask_; }
    quint16 numLockMask() const { return numLockMask_; }

    // Modifier bits (0x100 Ctrl, 0x200 Shift, 0x800 Alt, 0x1000 Super) as an X modifier mask.
    quint16 modifierMask(quint32 modifierFlags) const;
    // "Ctrl+Shift+6", for log lines.
    static QString combinationText(quint32 keyCode, quint32 modifierFlags);

private:
    explicit X11Keyboard(KeyCodeMap keyCodes) : keyCodes_(std::move(keyCodes)) {}

    KeyCodeMap keyCodes_;
    quint16 altMask_ = 0x8;       // Mod1
    quint16 superMask_ = 0x40;    // Mod4
    quint16 numLockMask_ = 0x10;  // Mod2
};

}  // namespace tavelo::platform
