#include "styling/render/BorderColor.h"

#include <gtest/gtest.h>

#include <QPainter>

using tavelo::styling::borderColor;
using tavelo::styling::Color;

namespace {

QImage filled(int w, int h, QColor color) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

void expectColor(const std::optional<Color>& actual, Color expected, const char* name) {
    ASSERT_TRUE(actual.has_value()) << name;
    EXPECT_NEAR(actual->red, expected.red, 1e-6) << name;
    EXPECT_NEAR(actual->green, expected.green, 1e-6) << name;
    EXPECT_NEAR(actual->blue, expected.blue, 1e-6) << name;
    EXPECT_NEAR(actual->alpha, expected.alpha, 1e-6) << name;
}

TEST(BorderColor, isAbsentForImagesWithoutARing) {
    const QImage cases[] = {QImage(), filled(1, 10, Qt::red), filled(10, 1, Qt::red),
                            filled(1, 1, Qt::red)};
    for (const QImage& image : cases) {
        EXPECT_FALSE(borderColor(image).has_value()) << image.width() << "x" << image.height();
    }
}

TEST(BorderColor, averagesEachBorderPixelOnce) {
    // 2 × 2: the two rows hold all four pixels; one red among three white.
    QImage twoByTwo = filled(2, 2, Qt::white);
    twoByTwo.setPixelColor(1, 0, Qt::red);
    expectColor(borderColor(twoByTwo), {1, 0.75, 0.75, 1}, "2x2");

    // 5 × 3: the rows give 10 white pixels, the columns one black pixel each: 12 in all. Counting
    // a corner twice or the middle row's interior would change the mean.
    QImage fiveByThree = filled(5, 3, Qt::white);
    for (int x = 0; x < 5; ++x) {
        fiveByThree.setPixelColor(x, 1, Qt::black);
    }
    expectColor(borderColor(fiveByThree), {10 / 12.0, 10 / 12.0, 10 / 12.0, 1}, "5x3");

    // Left half black, right half white, interior a loud colour that must not count.
    QImage halves = filled(8, 6, Qt::white);
    QPainter p(&halves);
    p.fillRect(0, 0, 4, 6, Qt::black);
    p.fillRect(1, 1, 6, 4, Qt::green);
    p.end();
    expectColor(borderColor(halves), {0.5, 0.5, 0.5, 1}, "halves");
}

TEST(BorderColor, keepsSolidAndTransparentBordersAsTheyAre) {
    QImage solid = filled(40, 30, QColor(0x33, 0x66, 0x99));
    solid.setPixelColor(20, 15, Qt::yellow);
    expectColor(borderColor(solid), Color::fromRgb8(0x33, 0x66, 0x99), "solid");

    QImage window = filled(40, 30, Qt::transparent);
    QPainter p(&window);
    p.fillRect(2, 2, 36, 26, Qt::white);
    p.end();
    const auto transparent = borderColor(window);
    ASSERT_TRUE(transparent.has_value());
    EXPECT_EQ(transparent->alpha, 0.0);
}

}  // namespace
