#pragma once

#include <QPalette>

namespace tavelo::app {

// Tavelo's own light and dark palettes, for a desktop whose Qt platform theme hands over none
// (or one that does not match the scheme the user asked for). Text on its ground, the
// highlighted text on the highlight and the secondary text each keep a contrast of at least
// 4.5 : 1; frames (Mid) stand apart from the window in both.
class TaveloPalette {
public:
    static QPalette light();
    static QPalette dark();

    // Whether a palette is a dark one: light text on a dark window.
    static bool isDark(const QPalette& palette);
};

}  // namespace tavelo::app
