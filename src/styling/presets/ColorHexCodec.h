#pragma once

#include <optional>

#include <QString>
#include <QStringView>

#include "styling/presets/Color.h"

namespace tavelo::styling {

// Colour strings: "#RRGGBB" for an opaque colour, "#AARRGGBB" (alpha first) otherwise, upper-case.
// Channels are truncated, not rounded: 0.5 writes 7F, 0.999 writes FE.
QString hexString(const styling::Color& color);

// Reads a colour string; never fails. Everything around the digits that is not a letter, mark or
// digit is trimmed, the rest is read as hexadecimal (an optional 0x prefix, stopping at the first
// non-hex character), and its length decides the layout: 8 characters AARRGGBB, 6 RRGGBB, any
// other length opaque black.
styling::Color colorFromHexString(QStringView text);

// A colour as a person writes it: "#RRGGBB", "#AARRGGBB" (the "#" optional) or the name of a
// palette colour ("blue", any case); nothing for anything else.
std::optional<styling::Color> colorFromText(QStringView text);

}  // namespace tavelo::styling
