#pragma once

#include <optional>

#include "platform/appearance/ColorScheme.h"
#include "platform/files/AppearanceSetting.h"

namespace tavelo::app {

// Which palette the program shows, from the home window's setting, the desktop's colour scheme
// and the palette Qt's platform theme brought (if any).
struct PaletteChoice {
    enum class Palette {
        platform,     // the one Qt's platform theme (GTK, KDE, qt6ct) brought
        taveloLight,  // Tavelo's own
        taveloDark,
    };

    // A setting of light or dark wins over the desktop. The platform's palette is kept while it
    // is of the wanted kind (it carries the desktop's accent and shades), so a desktop that
    // themes Qt itself looks as it always did; Tavelo's own stands in where there is none or
    // where it is of the other kind. `platformPaletteIsDark` is absent when the platform theme
    // brought no palette.
    static Palette choose(platform::AppearanceChoice setting, platform::ColorScheme desktop,
                          std::optional<bool> platformPaletteIsDark);
};

}  // namespace tavelo::app
