#pragma once

#include <optional>

#include <QKeyCombination>
#include <QString>

namespace tavelo::intake {

// Stored key codes name a key by its position; these name the key a US layout puts there, as
// Linux desktops write keys in shortcuts.

// The Qt key at a stored key code's position (keypad keys with the keypad modifier); absent for
// a position no US keyboard names.
std::optional<QKeyCombination> qtKeyAt(quint32 keyCode);

// "6", "A", "F1", "Return", "Space", "PgUp", "-"; "Key <n>" for an unknown position.
QString keyName(quint32 keyCode);

}  // namespace tavelo::intake
