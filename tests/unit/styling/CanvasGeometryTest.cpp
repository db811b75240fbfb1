#include "styling/CanvasGeometry.h"

#include <gtest/gtest.h>

using tavelo::styling::CanvasGeometry;
using tavelo::styling::WatermarkMetrics;

namespace {

struct GeometryCase {
    const char* name;
    QSize screenshot;
    double padding, verticalPadding, insetWidth;
    QSize canvas;
    QRect shot;
    QRectF frame;
};

TEST(CanvasGeometry, roundsTheCanvasAndPlacesTheScreenshotOnWholePixels) {
    const GeometryCase cases[] = {
        // 800 × 600 defaults: 1076.57… × 819.43… rounds to 1077 × 819; the screenshot sits at
        // 138.29…, 109.71… → 138, 110, and the inset frame is the screenshot grown by 24.
        {"defaults 800x600",
         {800, 600},
         800 / 7.0,
         600 / 7.0,
         24,
         {1077, 819},
         {138, 110, 800, 600},
         {114, 86, 848, 648}},
        {"zero margins make the canvas the screenshot",
         {320, 200},
         0,
         0,
         0,
         {320, 200},
         {0, 0, 320, 200},
         {0, 0, 320, 200}},
        {"inset band only", {10, 10}, 0, 0, 5, {20, 20}, {5, 5, 10, 10}, {0, 0, 20, 20}},
        {"tall and narrow",
         {90, 1600},
         90 / 7.0,
         1600 / 7.0,
         24,
         {164, 2105},
         {37, 253, 90, 1600},
         {13, 229, 138, 1648}},
    };
    for (const auto& c : cases) {
        const auto g = CanvasGeometry::of(c.screenshot, c.padding, c.verticalPadding, c.insetWidth);
        EXPECT_EQ(g.canvas, c.canvas) << c.name;
        EXPECT_EQ(g.screenshot, c.shot) << c.name;
        EXPECT_EQ(g.insetFrame, c.frame) << c.name;
    }
}

TEST(WatermarkMetrics, scaleWithTheShorterSideDownToTheirFloors) {
    struct Case {
        QSize screenshot;
        WatermarkMetrics expected;
    } const cases[] = {
        {{800, 600}, {51, 20.4, 7.2, 10.8}},
        {{100, 100}, {20, 10, 2.5, 4}},
        {{600, 3000}, {51, 20.4, 7.2, 10.8}},  // a tall screenshot uses its width
        {{40, 20}, {20, 10, 2.5, 4}},
    };
    for (const auto& c : cases) {
        const auto m = WatermarkMetrics::forScreenshot(c.screenshot);
        EXPECT_NEAR(m.margin, c.expected.margin, 1e-9);
        EXPECT_NEAR(m.fontSize, c.expected.fontSize, 1e-9);
        EXPECT_NEAR(m.labelPadding, c.expected.labelPadding, 1e-9);
        EXPECT_NEAR(m.cornerRadius, c.expected.cornerRadius, 1e-9);
    }
}

}  // namespace
