#include "app/AppearanceController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>

#include "app/TaveloPalette.h"
#include "platform/appearance/ColorSchemeSource.h"
#include "platform/files/AppearanceSetting.h"
#include "platform/files/SettingsStore.h"
#include "support/ApplicationEnvironment.h"
#include "support/DarkPalette.h"

namespace tavelo::app {
namespace {

using platform::AppearanceChoice;
using platform::AppearanceSetting;
using platform::ColorScheme;

TAVELO_TEST_WITH_APPLICATION(QApplication);

// The desktop, as the portal would report it; the test switches it.
class DesktopScheme : public platform::ColorSchemeSource {
public:
    explicit DesktopScheme(ColorScheme scheme) : scheme_(scheme) {}
    ColorScheme colorScheme() const override { return scheme_; }
    void switchTo(ColorScheme scheme) {
        scheme_ = scheme;
        emit colorSchemeChanged(scheme);
    }

private:
    ColorScheme scheme_;
};

QColor windowColour() {
    return QApplication::palette().color(QPalette::Window);
}

class AppearanceControllerTest : public testing::Test {
protected:
    void SetUp() override {
        // Fusion with its own palette: what Qt shows when its platform theme brings none.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(QApplication::style()->standardPalette());
    }

    // A controller over a desktop that starts with `scheme`; `desktop` points at it.
    std::unique_ptr<AppearanceController> start(ColorScheme scheme) {
        auto source = std::make_unique<DesktopScheme>(scheme);
        desktop = source.get();
        return std::make_unique<AppearanceController>(store, std::move(source));
    }

    QTemporaryDir dir;
    platform::SettingsStore store{dir.filePath("Tavelo.conf")};
    DesktopScheme* desktop = nullptr;
};

// Every window follows: one on the screen, and one made but not shown yet (Qt itself tells only
// the windows it has shown).
TEST_F(AppearanceControllerTest, followsTheDesktopFromTheStartAndLive) {
    QLabel shown(QStringLiteral("on the screen"));
    shown.show();
    QLabel notYetShown(QStringLiteral("made, not shown"));
    const auto controller = start(ColorScheme::dark);
    EXPECT_EQ(windowColour(), TaveloPalette::dark().color(QPalette::Window));
    for (const QLabel* window : {&shown, &notYetShown}) {
        EXPECT_EQ(window->palette().color(QPalette::WindowText),
                  TaveloPalette::dark().color(QPalette::WindowText))
            << window->text().toStdString();
    }

    desktop->switchTo(ColorScheme::light);
    EXPECT_EQ(windowColour(), TaveloPalette::light().color(QPalette::Window));
    for (const QLabel* window : {&shown, &notYetShown}) {
        EXPECT_EQ(window->palette().color(QPalette::WindowText),
                  TaveloPalette::light().color(QPalette::WindowText))
            << window->text().toStdString();
    }

    desktop->switchTo(ColorScheme::dark);
    EXPECT_EQ(windowColour(), TaveloPalette::dark().color(QPalette::Window));
}

TEST_F(AppearanceControllerTest, theHomeSettingWinsOverTheDesktop) {
    const auto controller = start(ColorScheme::dark);
    const struct {
        AppearanceChoice setting;
        ColorScheme desktop;
        QColor window;
    } steps[] = {
        {AppearanceChoice::light, ColorScheme::dark,
         TaveloPalette::light().color(QPalette::Window)},
        // The desktop switching meanwhile does not undo the setting.
        {AppearanceChoice::light, ColorScheme::noPreference,
         TaveloPalette::light().color(QPalette::Window)},
        {AppearanceChoice::dark, ColorScheme::light, TaveloPalette::dark().color(QPalette::Window)},
        // Back to following the desktop.
        {AppearanceChoice::system, ColorScheme::light,
         TaveloPalette::light().color(QPalette::Window)},
        {AppearanceChoice::system, ColorScheme::dark,
         TaveloPalette::dark().color(QPalette::Window)},
    };
    for (const auto& step : steps) {
        AppearanceSetting::write(store, step.setting);
        controller->apply();
        desktop->switchTo(step.desktop);
        EXPECT_EQ(windowColour(), step.window)
            << "setting " << int(step.setting) << ", desktop " << int(step.desktop);
    }
}

// A desktop that themes Qt itself (GTK, KDE, qt6ct) keeps its palette while it is of the kind
// asked for, and gets it back after Tavelo's own stood in.
TEST_F(AppearanceControllerTest, aPlatformPaletteOfTheWantedKindIsKept) {
    const QPalette platformDark = test::darkPalette();
    QApplication::setPalette(platformDark);
    const auto controller = start(ColorScheme::dark);
    EXPECT_EQ(controller->palette(), PaletteChoice::Palette::platform);
    EXPECT_EQ(windowColour(), platformDark.color(QPalette::Window));

    AppearanceSetting::write(store, AppearanceChoice::light);
    controller->apply();
    EXPECT_EQ(windowColour(), TaveloPalette::light().color(QPalette::Window));

    AppearanceSetting::write(store, AppearanceChoice::system);
    controller->apply();
    EXPECT_EQ(windowColour(), platformDark.color(QPalette::Window));
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight),
              platformDark.color(QPalette::Highlight));
}

}  // namespace
}  // namespace tavelo::app
