#pragma once

#include <optional>

#include <qnamespace.h>
#include <QtGlobal>

class QKeyEvent;

namespace tavelo::platform {

// Turns this application's key events into stored key codes and modifier bits, so a recorded
// combination names a key by its position whatever the keyboard layout.
class KeyEventCodes {
public:
    // The stored code of the pressed key: from its native keycode on X11 and Wayland, from the
    // Qt key where the platform gives none. Absent for a key that has no stored code.
    static std::optional<quint32> keyCode(const QKeyEvent& event);
    // The stored code of the key a US layout gives this Qt key (Qt::Key_6 → 22).
    static std::optional<quint32> keyCodeForQtKey(int qtKey);
    // Qt's modifier state as key-event modifier flags (Ctrl → 0x100000, Shift → 0x20000,
    // Alt → 0x80000, Meta/Super → 0x40000), the input of modifierBits.
    static quint64 eventModifierFlags(Qt::KeyboardModifiers modifiers);
    // The modifiers held once this event has been handled: a modifier key's own press or
    // release counts, whether the platform reports the state before or after it.
    static Qt::KeyboardModifiers modifiersAfter(const QKeyEvent& event);
};

}  // namespace tavelo::platform
