#pragma once

#include <QString>

namespace tavelo::platform {

// `text` with every control character written as \xNN, for a terminal or a log: a file name
// may hold escape sequences that would otherwise move the cursor, recolour or retitle the
// terminal, or end a line early.
QString escapeControlCharacters(const QString& text);

}  // namespace tavelo::platform
