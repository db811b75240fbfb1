/*
 * Reduces the setting and the desktop's scheme to one wanted scheme, then picks the palette that
 * matches it.
 */
#include "app/PaletteChoice.h"

namespace tavelo::app {

using platform::AppearanceChoice;
using platform::ColorScheme;

PaletteChoice::Palette PaletteChoice::choose(AppearanceChoice setting, ColorScheme desktop,
                                             std::optional<bool> platformPaletteIsDark) {
    ColorScheme wanted = desktop;
    if (setting == AppearanceChoice::light) {
        wanted = ColorScheme::light;
    } else if (setting == AppearanceChoice::dark) {
        wanted = ColorScheme::dark;
    }
    if (wanted == ColorScheme::noPreference) {
        // Nobody asked for either: what the platform brought, else light, the usual default.
        return platformPaletteIsDark ? Palette::platform : Palette::taveloLight;
    }
    const bool wantsDark = wanted == ColorScheme::dark;
    // Presence is tested before the value is read. With a dark setting, a light desktop and a
    // light platform palette, false differs from true, so Tavelo's dark palette is chosen.
    if (platformPaletteIsDark && *platformPaletteIsDark == wantsDark) {
        return Palette::platform;
    }
    return wantsDark ? Palette::taveloDark : Palette::taveloLight;
}

}  // namespace tavelo::app
