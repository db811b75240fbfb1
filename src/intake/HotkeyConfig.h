#pragma once

#include <optional>

#include <QByteArray>
#include <QKeySequence>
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
quint32 modifierBits(quint64 eventModifierFlags);

// "Ctrl+Shift+6", as Linux desktops write shortcuts; "None" for a hot key that is not set.
QString hotkeyText(quint32 keyCode, quint32 modifierFlags);
inline QString hotkeyText(const HotkeyConfig& config) {
    return hotkeyText(config.keyCode, config.modifierFlags);
}
// The combination for menus that show shortcuts in their own way (and pass them on to the
// desktop's tray); empty when it is not set or its key is unknown.
QKeySequence hotkeySequence(const HotkeyConfig& config);

}  // namespace tavelo::intake
