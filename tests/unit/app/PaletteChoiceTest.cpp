/*
 * Runs PaletteChoice::choose through one table, a row per combination of the user's setting, the
 * desktop's preference and the kind of palette the platform brought. The rows show a two-step
 * decision: the setting, or under system the desktop, fixes whether light or dark is wanted, and
 * then the platform palette stays if it matches or gives way to Tavelo's own. With no wish from
 * either, whatever palette the platform brought stays, and light is the fallback.
 */
#include "app/PaletteChoice.h"

#include <gtest/gtest.h>

namespace tavelo::app {
namespace {

using platform::AppearanceChoice;
using platform::ColorScheme;
using Palette = PaletteChoice::Palette;

// Three states, not two: an empty optional means the platform brought no palette, while false
// means that it brought a light one.
constexpr std::optional<bool> none = std::nullopt;
constexpr std::optional<bool> platformLight = false;
constexpr std::optional<bool> platformDark = true;

TEST(PaletteChoiceTest, theSettingWinsThenTheDesktopThenWhatThePlatformBrought) {
    const struct {
        const char* name;
        AppearanceChoice setting;
        ColorScheme desktop;
        std::optional<bool> platformPaletteIsDark;
        Palette expected;
    } cases[] = {
        // No palette from Qt's platform theme (Debian without qt6-gtk-platformtheme).
        {"dark desktop", AppearanceChoice::system, ColorScheme::dark, none, Palette::taveloDark},
        {"light desktop", AppearanceChoice::system, ColorScheme::light, none, Palette::taveloLight},
        {"no preference", AppearanceChoice::system, ColorScheme::noPreference, none,
         Palette::taveloLight},
        {"Light over a dark desktop", AppearanceChoice::light, ColorScheme::dark, none,
         Palette::taveloLight},
        {"Dark over a light desktop", AppearanceChoice::dark, ColorScheme::light, none,
         Palette::taveloDark},
        {"Dark without a desktop preference", AppearanceChoice::dark, ColorScheme::noPreference,
         none, Palette::taveloDark},
        // A platform palette of the wanted kind is kept: it has the desktop's accent.
        {"dark desktop, dark platform palette", AppearanceChoice::system, ColorScheme::dark,
         platformDark, Palette::platform},
        {"no preference, dark platform palette", AppearanceChoice::system,
         ColorScheme::noPreference, platformDark, Palette::platform},
        {"no preference, light platform palette", AppearanceChoice::system,
         ColorScheme::noPreference, platformLight, Palette::platform},
        {"Light, light platform palette", AppearanceChoice::light, ColorScheme::dark, platformLight,
         Palette::platform},
        // One of the other kind gives way: GNOME's "prefer dark" leaves GTK 3 themes light.
        {"dark desktop, light platform palette", AppearanceChoice::system, ColorScheme::dark,
         platformLight, Palette::taveloDark},
        {"Light over a dark platform palette", AppearanceChoice::light, ColorScheme::noPreference,
         platformDark, Palette::taveloLight},
        {"Dark over a light platform palette", AppearanceChoice::dark, ColorScheme::light,
         platformLight, Palette::taveloDark},
    };
    // A light setting on a dark desktop with a light platform palette gives Palette::platform,
    // since the desktop is not consulted once the setting has decided. The row's name is printed
    // on a mismatch, and EXPECT lets the remaining rows run.
    for (const auto& c : cases) {
        EXPECT_EQ(PaletteChoice::choose(c.setting, c.desktop, c.platformPaletteIsDark), c.expected)
            << c.name;
    }
}

}  // namespace
}  // namespace tavelo::app
