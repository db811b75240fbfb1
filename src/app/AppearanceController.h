#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QPalette>

#include "app/PaletteChoice.h"

namespace tavelo::platform {
class ColorSchemeSource;
class SettingsStore;
}  // namespace tavelo::platform

namespace tavelo::app {

// Keeps the application's palette as the user and the desktop want it: the home window's
// setting, else the desktop's colour scheme, followed live. Every open window and the editor's
// own drawn parts repaint from the application palette, so setting it is all a switch takes.
class AppearanceController : public QObject {
    Q_OBJECT
public:
    // Create after the application and its style: the palette Qt's platform theme brought is
    // told apart from the style's standard one here, before any palette of Tavelo's is set.
    AppearanceController(platform::SettingsStore& settings,
                         std::unique_ptr<platform::ColorSchemeSource> desktop,
                         QObject* parent = nullptr);
    ~AppearanceController() override;

    // Reads the setting and the desktop's scheme again and sets the palette they ask for.
    void apply();

    PaletteChoice::Palette palette() const { return current_; }

private:
    platform::SettingsStore& settings_;
    std::unique_ptr<platform::ColorSchemeSource> desktop_;
    QPalette platformPalette_;
    std::optional<bool> platformPaletteIsDark_;  // absent: the platform brought none
    PaletteChoice::Palette current_ = PaletteChoice::Palette::platform;
};

}  // namespace tavelo::app
