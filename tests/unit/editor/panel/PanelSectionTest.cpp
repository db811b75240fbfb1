#include "editor/panel/PanelSection.h"

#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QStandardPaths>

#include "support/DarkPalette.h"

using tavelo::editor::PanelSection;
using tavelo::test::colourDistance;

namespace {

int argc = 1;
char arg0[] = "PanelSectionTest";
char* argv[] = {arg0};

struct SymbolCase {
    const char* name;
    QPalette (*palette)();
    const char* symbol;
};

class PanelSectionTest : public ::testing::TestWithParam<SymbolCase> {
protected:
    // The icon folders and theme a desktop hands over; the offscreen platform hands none.
    void SetUp() override {
        QIcon::setThemeSearchPaths(QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                             QStringLiteral("icons"),
                                                             QStandardPaths::LocateDirectory));
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    }

    QApplication app{argc, argv};
};

// A section's one-colour symbol is drawn in the palette's text colour, as the title beside it:
// visible on a dark panel as on a light one, and redrawn when the palette changes.
TEST_P(PanelSectionTest, theSymbolTakesThePalettesTextColour) {
    PanelSection section(QString::fromLatin1(GetParam().symbol), QStringLiteral("Section"));
    const QPalette palette = GetParam().palette();
    section.setPalette(palette);
    const auto* label = section.findChild<QLabel*>(QStringLiteral("symbol"));
    ASSERT_NE(label, nullptr);
    const QImage symbol = label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(symbol.isNull()) << "no icon theme with this symbol";

    const QColor text = palette.color(QPalette::WindowText);
    int solid = 0;
    for (int y = 0; y < symbol.height(); ++y) {
        for (int x = 0; x < symbol.width(); ++x) {
            const QColor pixel = QColor::fromRgba(symbol.pixel(x, y));
            if (pixel.alpha() > 100) {
                ++solid;
                EXPECT_LT(colourDistance(pixel, text), 24) << x << "," << y;
            }
        }
    }
    EXPECT_GT(solid, 8);
}

INSTANTIATE_TEST_SUITE_P(
    Palettes, PanelSectionTest,
    ::testing::Values(SymbolCase{"redactOnDark", tavelo::test::darkPalette, "eye.slash"},
                      SymbolCase{"blurOnDark", tavelo::test::darkPalette, "water.waves"},
                      SymbolCase{"redactOnLight", tavelo::test::fusionLightPalette, "eye.slash"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
