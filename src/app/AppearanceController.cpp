#include "app/AppearanceController.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QWidget>

#include "app/TaveloPalette.h"
#include "platform/appearance/ColorSchemeSource.h"
#include "platform/files/AppearanceSetting.h"

namespace tavelo::app {

namespace {

// Whether two palettes look alike in the roles windows are made of.
bool samePalette(const QPalette& a, const QPalette& b) {
    for (QPalette::ColorRole role :
         {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text, QPalette::Button,
          QPalette::ButtonText, QPalette::Highlight}) {
        if (a.color(QPalette::Active, role) != b.color(QPalette::Active, role)) {
            return false;
        }
    }
    return true;
}

}  // namespace

AppearanceController::AppearanceController(platform::SettingsStore& settings,
                                           std::unique_ptr<platform::ColorSchemeSource> desktop,
                                           QObject* parent)
    : QObject(parent),
      settings_(settings),
      desktop_(std::move(desktop)),
      platformPalette_(QApplication::palette()) {
    // Without a palette from the platform theme, Qt shows the style's standard one.
    if (!samePalette(platformPalette_, QApplication::style()->standardPalette())) {
        platformPaletteIsDark_ = TaveloPalette::isDark(platformPalette_);
    }
    connect(desktop_.get(), &platform::ColorSchemeSource::colorSchemeChanged, this,
            &AppearanceController::apply);
    apply();
}

AppearanceController::~AppearanceController() = default;

void AppearanceController::apply() {
    const PaletteChoice::Palette chosen =
        PaletteChoice::choose(platform::AppearanceSetting::read(settings_), desktop_->colorScheme(),
                              platformPaletteIsDark_);
    if (chosen == current_) {
        return;
    }
    current_ = chosen;
    switch (chosen) {
        case PaletteChoice::Palette::platform:
            QApplication::setPalette(platformPalette_);
            break;
        case PaletteChoice::Palette::taveloLight:
            QApplication::setPalette(TaveloPalette::light());
            break;
        case PaletteChoice::Palette::taveloDark:
            QApplication::setPalette(TaveloPalette::dark());
            break;
    }
    // Qt tells the widgets inside windows, but not every window itself: one made but not shown
    // yet (or hidden to be shown again) would come up in the old palette.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QEvent changed(QEvent::ApplicationPaletteChange);
        QCoreApplication::sendEvent(window, &changed);
    }
}

}  // namespace tavelo::app
