#include "editor/panel/SegmentedControl.h"

#include <algorithm>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include "support/DarkPalette.h"

using tavelo::editor::SegmentedControl;
using tavelo::test::colourDistance;

namespace {

int argc = 1;
char arg0[] = "SegmentedControlTest";
char* argv[] = {arg0};

struct PaletteCase {
    const char* name;
    QPalette (*palette)();
};

class SegmentedControlTest : public ::testing::TestWithParam<PaletteCase> {
protected:
    QApplication app{argc, argv};
};

// The colour of the most common pixel in `area` of `image`: the segment's ground, not its text.
QColor groundOf(const QImage& image, const QRect& area) {
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    return QColor(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                      return a.second < b.second;
                  })->first);
}

// Whichever palette the desktop hands over, the chosen segment stands out from the others, and
// its caption from its ground.
TEST_P(SegmentedControlTest, theChosenSegmentStandsOutUnderThePalette) {
    SegmentedControl control({QStringLiteral("Blur"), QStringLiteral("Color")});
    control.setPalette(GetParam().palette());
    control.resize(180, 28);
    control.setCurrent(1);
    const QImage image = control.grab().toImage();
    const QRect off = control.segment(0)->geometry().adjusted(3, 3, -3, -3);
    const QRect on = control.segment(1)->geometry().adjusted(3, 3, -3, -3);
    const QColor offGround = groundOf(image, off);
    const QColor onGround = groundOf(image, on);
    EXPECT_GT(colourDistance(onGround, offGround), 120)
        << onGround.name().toStdString() << " vs " << offGround.name().toStdString();

    // The caption: some pixel of the chosen segment far from its ground.
    int farthest = 0;
    for (int y = on.top(); y <= on.bottom(); ++y) {
        for (int x = on.left(); x <= on.right(); ++x) {
            farthest = std::max(farthest, colourDistance(QColor(image.pixel(x, y)), onGround));
        }
    }
    EXPECT_GT(farthest, 200);
}

INSTANTIATE_TEST_SUITE_P(Palettes, SegmentedControlTest,
                         ::testing::Values(PaletteCase{"fusionLight",
                                                       tavelo::test::fusionLightPalette},
                                           PaletteCase{"dark", tavelo::test::darkPalette}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
