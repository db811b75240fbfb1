#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "platform/hotkeys/ModifierBits.h"

namespace tavelo::intake {

using platform::commandModifier;
using platform::controlModifier;
using platform::optionModifier;
using platform::shiftModifier;

// One hot-key combination: a layout-independent key position code and modifier bits.
struct HotkeyConfig {
    // The key code of a hot key that is not set: no key has it, so it is never registered.
    static constexpr quint32 unassignedKeyCode = 0xFFFF;

    quint32 keyCode = 0;
    quint32 modifierFlags = 0;

    static constexpr HotkeyConfig unassigned() { return {unassignedKeyCode, 0}; }
    bool isAssigned() const { return keyCode != unassignedKeyCode; }

    friend bool operator==(const HotkeyConfig&, const HotkeyConfig&) = default;

    // Stored form: {"keyCode": n, "modifierFlags": n} as UTF-8 JSON.
    QByteArray encoded() const;
    // Absent for anything but an object with both members as unsigned 32-bit integers.
    static std::optional<HotkeyConfig> decoded(const QByteArray& bytes);
};

// Key-event modifier flags (0x100000 command, 0x20000 shift, 0x80000 option, 0x40000 control)
// to modifier bits; every other flag is ignored.
quint32 carbonModifierFlags(quint64 eventModifierFlags);

// "⌘⇧6": the status menu's compact form; unknown keys read "KeyCode <n>".
QString menuShortcutText(const HotkeyConfig& config);
// "⌘+⇧+6": the recorder field's form; unknown keys read as their number.
QString hotkeyDisplayText(quint32 keyCode, quint32 modifierFlags);

}  // namespace tavelo::intake
