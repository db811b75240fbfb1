#pragma once

#include <optional>
#include <string_view>

#include "styling/presets/Color.h"

namespace tavelo::styling {

// The named system colours. Every part of the program takes them from this one table, so a
// colour picked in the editor, a preset and the renderer always agree.
enum class SystemColor {
    blue,
    purple,
    red,
    indigo,
    orange,
    white,
    yellow,
    green,
    mint,
    teal,
    pink,
    cyan,
    brown,
    black,
    accent,
};

Color systemColor(SystemColor name);

// The lower-case name of a palette entry ("blue", "accent", ...), and back.
std::string_view systemColorName(SystemColor name);
std::optional<SystemColor> systemColorFromName(std::string_view name);

}  // namespace tavelo::styling
