#include "styling/RedactionBoxes.h"

#include <gtest/gtest.h>

#include "styling/Palette.h"
#include "support/PixelAssertions.h"

using tavelo::styling::Color;
using tavelo::styling::drawRedactionBoxes;
using tavelo::styling::redactionRect;

namespace {

struct GeometryCase {
    const char* name;
    QRectF box;
    QSize image;
    QRect expected;
};

// Normalised boxes have their origin at the bottom-left; the image's rows count from the top.
const GeometryCase kGeometry[] = {
    {"bottomLeftCorner", {0, 0, 0.25, 0.5}, {200, 100}, {0, 50, 50, 50}},
    {"topRightCorner", {0.75, 0.5, 0.25, 0.5}, {200, 100}, {150, 0, 50, 50}},
    {"wholeImage", {0, 0, 1, 1}, {640, 480}, {0, 0, 640, 480}},
    {"lineInTheMiddle", {0.1, 0.4, 0.5, 0.05}, {1000, 200}, {100, 110, 500, 10}},
    {"roundedToWholePixels", {0.10004, 0.39996, 0.5, 0.05}, {1000, 200}, {100, 110, 500, 10}},
    {"clippedToTheImage", {0.9, -0.1, 0.3, 0.2}, {100, 100}, {90, 90, 10, 10}},
};

class RedactionRect : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(RedactionRect, coversTheBoxScaledToTheImageWithItsOriginFlipped) {
    EXPECT_EQ(redactionRect(GetParam().box, GetParam().image), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, RedactionRect, ::testing::ValuesIn(kGeometry),
                         [](const auto& info) { return std::string(info.param.name); });

QImage grey(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x80, 0x80, 0x80));
    return image;
}

TEST(DrawRedactionBoxes, fillsExactlyTheBoxesOfACopy) {
    const QImage original = grey({200, 100});
    // The second box reaches past the image's right and top edges.
    const std::vector<QRect> boxes{QRect(20, 70, 60, 10), QRect(100, -20, 150, 70)};
    const QImage boxed = drawRedactionBoxes(original, boxes, Color::fromRgb8(0, 0, 0));
    EXPECT_EQ(original.pixel(30, 75), QColor(0x80, 0x80, 0x80).rgb()) << "the input is untouched";
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            const bool inFirst = x >= 20 && x < 80 && y >= 70 && y < 80;
            const bool inSecond = x >= 100 && y < 50;
            const QRgb expected = inFirst || inSecond ? qRgb(0, 0, 0) : qRgb(0x80, 0x80, 0x80);
            ASSERT_EQ(boxed.pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(DrawRedactionBoxes, aTranslucentColourLetsTheImageShowThrough) {
    const QImage boxed = drawRedactionBoxes(grey({10, 10}), std::vector<QRect>{QRect(0, 0, 10, 10)},
                                            Color::fromRgb8(0xFF, 0xFF, 0xFF, 0.5));
    const QColor c = boxed.pixelColor(5, 5);
    EXPECT_NEAR(c.red(), 0xC0, 1);
    EXPECT_NEAR(c.green(), 0xC0, 1);
}

TEST(DrawRedactionBoxes, noBoxesGiveAnEqualCopy) {
    const QImage original = grey({30, 20});
    EXPECT_TRUE(tavelo::test::identicalPixels(
        original, drawRedactionBoxes(original, std::vector<QRect>{}, {})));
    EXPECT_TRUE(drawRedactionBoxes(QImage(), std::vector<QRect>{QRect(0, 0, 1, 1)}, {}).isNull());
}

}  // namespace
