/*
 * Pins the arithmetic that turns a screenshot's size, margins and inset band into a canvas, a
 * whole-pixel place for the screenshot and the frame around it. The tables go from plain margins
 * to shapes, alignments and offsets, then to a fixed output size, where the place is also scaled
 * from canvas to output pixels. The last test covers the watermark's measures, which depend on the
 * screenshot alone.
 */
#include "styling/render/CanvasGeometry.h"

#include <gtest/gtest.h>

#include "styling/model/StyleSettings.h"

using tavelo::styling::CanvasGeometry;
using tavelo::styling::WatermarkMetrics;

namespace {

struct GeometryCase {
    const char* name;
    QSize screenshot;
    // Each counts on both sides: the canvas is the screenshot plus twice the margin and twice the
    // band, as in 90 + 2 · (90/7 + 24) = 163.71…, rounded to 164.
    double padding, verticalPadding, insetWidth;
    QSize canvas;
    QRect shot;
    QRectF frame;
};

TEST(CanvasGeometry, roundsTheCanvasAndPlacesTheScreenshotOnWholePixels) {
    // The place comes from margin plus band, not from centring in the rounded canvas: (1077 − 800)
    // / 2 = 138.5 could round to 139, where 138 is expected. The frame then follows the rounded
    // place, so band and screenshot cannot drift apart by a fraction.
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

// A 400 × 200 screenshot with margins of 50 and 25 and a band of 10: 520 × 270 on its own.
TEST(CanvasGeometry, aShapeGrowsTheCanvasAroundTheMarginsAndPlacesTheScreenshot) {
    using tavelo::styling::CanvasAlignment;
    struct Case {
        const char* name;
        // Shape, alignment and offset, in that order. An empty shape leaves the canvas as the
        // margins make it.
        CanvasGeometry::Placement placement;
        QSize canvas;
        QPoint shot;
    } const cases[] = {
        {"auto keeps today's canvas", {}, {520, 270}, {60, 35}},
        // 520:270 is wider than 16:9, so the height grows, to 292.5.
        {"16:9 centred", {{16, 9}, CanvasAlignment::center, {}}, {520, 293}, {60, 46}},
        {"1:1 grows the height", {{1, 1}, CanvasAlignment::center, {}}, {520, 520}, {60, 160}},
        {"1:1 at the top", {{1, 1}, CanvasAlignment::top, {}}, {520, 520}, {60, 35}},
        {"1:1 at the bottom", {{1, 1}, CanvasAlignment::bottom, {}}, {520, 520}, {60, 285}},
        {"9:16 at the left edge keeps its margin",
         {{9, 16}, CanvasAlignment::left, {}},
         {520, 924},
         {60, 362}},
        {"4:3 at the right", {{4, 3}, CanvasAlignment::right, {}}, {520, 390}, {60, 95}},
        {"offset past the left edge bleeds",
         {{}, CanvasAlignment::left, {-100, 12}},
         {520, 270},
         {-40, 47}},
        {"tall shape and offset down",
         {{1, 2}, CanvasAlignment::top, {0, 500}},
         {520, 1040},
         {60, 535}},
    };
    // All the shapes here are narrower than 520:270, so only the height grows and x stays 60
    // unless an offset moves it. The spare height is shared out before rounding: for 16:9 that is
    // 35 + (292.5 − 270) / 2 = 46.25, hence 46, while the rounded 293 would give 46.5.
    for (const auto& c : cases) {
        const auto g = CanvasGeometry::of({400, 200}, 50, 25, 10, c.placement);
        EXPECT_EQ(g.canvas, c.canvas) << c.name;
        EXPECT_EQ(g.output, c.canvas) << c.name;
        EXPECT_EQ(g.screenshot, QRect(c.shot, QSize(400, 200))) << c.name;
        EXPECT_EQ(g.insetFrame, QRectF(g.screenshot).adjusted(-10, -10, 10, 10)) << c.name;
        // The shape never crops: without an offset the margins all fit.
        if (c.placement.offset.isNull()) {
            // 60 and 35 are margin plus band, 50 + 10 and 25 + 10. An offset may push the margins
            // off the canvas, so those cases are left out.
            EXPECT_TRUE(
                QRect(QPoint(0, 0), g.canvas).contains(g.screenshot.adjusted(-60, -35, 60, 35)))
                << c.name;
        }
    }
}

// A fixed output size gives the canvas its shape (over a shape of its own, which would otherwise
// be stretched), and the screenshot's place scales with the whole picture.
TEST(CanvasGeometry, aFixedOutputSizeGivesItsShapeAndScalesThePlace) {
    tavelo::styling::StyleSettings s;
    // Only the size matters here; the pixels are never set.
    s.screenshot = QImage(400, 200, QImage::Format_RGB32);
    s.padding = 50;
    s.verticalPadding = 25;
    s.insetWidth = 10;
    s.outputSize = QSize(1200, 675);
    for (const QSizeF aspect : {QSizeF(), QSizeF(1, 1)}) {
        const auto g = CanvasGeometry::of(s);
        EXPECT_EQ(g.canvas, QSize(520, 293));
        EXPECT_EQ(g.output, QSize(1200, 675));
        // 60, 46 on the canvas, scaled by 1200/520 and 675/293.
        EXPECT_EQ(g.screenshotInOutput(), QRect(138, 106, 923, 461));
        s.canvasAspect = aspect;
    }
}

TEST(WatermarkMetrics, scaleWithTheShorterSideDownToTheirFloors) {
    // At a shorter side of 600 the margin is 51, or 8.5 %. In proportion, 100 would give 8.5, 3.4,
    // 1.2 and 1.8, all below the floors of 20, 10, 2.5 and 4, so sides of 100 and 20 expect the
    // same values.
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
