#pragma once

#include <QtGlobal>

namespace tavelo::platform {

// The modifier bits a hot key is stored with. The stored format keeps the bits of the original
// key-code scheme: command is Ctrl on Linux, option is Alt and control is Super.
inline constexpr quint32 commandModifier = 0x100;
inline constexpr quint32 shiftModifier = 0x200;
inline constexpr quint32 optionModifier = 0x800;
inline constexpr quint32 controlModifier = 0x1000;

// One modifier in every form the program meets it.
struct ModifierBit {
    quint32 bit;        // stored
    quint64 eventFlag;  // key-event modifier flag of the same key
    Qt::KeyboardModifier qtModifier;
    const char* keyName;     // the key's name on a PC keyboard, for texts the user reads
    const char* portalName;  // the modifier in a portal shortcut trigger
};

// Every modifier, in the order a combination is written.
inline constexpr ModifierBit modifierBits[] = {
    {commandModifier, 0x100000, Qt::ControlModifier, "Ctrl", "CTRL"},
    {shiftModifier, 0x20000, Qt::ShiftModifier, "Shift", "SHIFT"},
    {optionModifier, 0x80000, Qt::AltModifier, "Alt", "ALT"},
    {controlModifier, 0x40000, Qt::MetaModifier, "Super", "LOGO"},
};

}  // namespace tavelo::platform
