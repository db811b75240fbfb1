#pragma once

#include <QString>

namespace tavelo::intake {

// Names of stored key codes as the user sees them. Both forms name the letters and digits;
// the recorder form also draws Return, Space and Escape as symbols.

// The status menu's form: unknown keys read "KeyCode <n>".
QString menuKeyName(quint32 keyCode);
// The recorder field's form: unknown keys read as their number alone.
QString recorderKeyName(quint32 keyCode);

}  // namespace tavelo::intake
