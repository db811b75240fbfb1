/*
 * Measures how readable Tavelo's light and dark palettes are, as numbers rather than by eye. Pairs
 * of text and ground roles are looked up in the active colour group, turned into luminances and
 * compared as contrast ratios against a least value for the pair. Further checks cover the frame
 * colour, disabled text and the verdict of isDark, which is also tried on palettes from the test
 * support code.
 */
#include "app/TaveloPalette.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>

#include "support/ApplicationEnvironment.h"
#include "support/DarkPalette.h"

namespace tavelo::app {
namespace {

TAVELO_TEST_WITH_APPLICATION(QApplication);

// WCAG's relative luminance and contrast ratio.
double luminance(QColor colour) {
    // Undoes the sRGB transfer curve for a component from 0 to 1; near black the curve is a
    // straight line.
    auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrast(QColor a, QColor b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The order of the arguments does not matter. Black on white gives (1 + 0.05) / (0 + 0.05) =
    // 21, the largest ratio; equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(TaveloPaletteTest, textReadsOnItsGroundInBothPalettes) {
    const struct {
        const char* name;
        QPalette palette;
        bool dark;
    } palettes[] = {{"light", TaveloPalette::light(), false},
                    {"dark", TaveloPalette::dark(), true}};
    const struct {
        QPalette::ColorRole text;
        QPalette::ColorRole ground;
        // WCAG asks 4.5 for normal text at level AA and 7 at level AAA.
        double least;
    } pairs[] = {
        {QPalette::WindowText, QPalette::Window, 7.0},
        {QPalette::Text, QPalette::Base, 7.0},
        {QPalette::ButtonText, QPalette::Button, 7.0},
        {QPalette::HighlightedText, QPalette::Highlight, 4.5},
        {QPalette::PlaceholderText, QPalette::Window, 4.5},
        {QPalette::PlaceholderText, QPalette::Base, 4.5},
        {QPalette::ToolTipText, QPalette::ToolTipBase, 7.0},
        {QPalette::Link, QPalette::Base, 4.5},
    };
    for (const auto& p : palettes) {
        EXPECT_EQ(TaveloPalette::isDark(p.palette), p.dark) << p.name;
        for (const auto& pair : pairs) {
            const double ratio = contrast(p.palette.color(QPalette::Active, pair.text),
                                          p.palette.color(QPalette::Active, pair.ground));
            EXPECT_GE(ratio, pair.least)
                << p.name << " role " << pair.text << " on " << pair.ground;
        }
        // Frames, toggles and dividers drawn in Mid stand apart from the window.
        EXPECT_GE(
            test::colourDistance(p.palette.color(QPalette::Mid), p.palette.color(QPalette::Window)),
            90)
            << p.name;
        // Disabled text is visibly fainter than enabled text, yet still there.
        const QColor enabled = p.palette.color(QPalette::Active, QPalette::WindowText);
        const QColor disabled = p.palette.color(QPalette::Disabled, QPalette::WindowText);
        const QColor window = p.palette.color(QPalette::Window);
        // Both ratios are taken against the same window colour, so the comparison is between the
        // two text colours alone.
        EXPECT_LT(contrast(disabled, window), contrast(enabled, window)) << p.name;
        EXPECT_GE(contrast(disabled, window), 2.0) << p.name;
    }
}

TEST(TaveloPaletteTest, tellsDarkPalettesFromLightOnes) {
    EXPECT_TRUE(TaveloPalette::isDark(test::darkPalette()));
    EXPECT_FALSE(TaveloPalette::isDark(test::fusionLightPalette()));
}

}  // namespace
}  // namespace tavelo::app
