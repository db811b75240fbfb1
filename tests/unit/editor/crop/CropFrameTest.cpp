/*
 * Checks the crop frame's geometry as plain arithmetic: which part of a frame a point grabs, what
 * dragging that part yields, how a ratio reshapes a frame, and how the result becomes whole
 * pixels. The functions under test are static and take the frame and its bounds as arguments, so
 * no widget or application is needed. The tests share two constant rectangles, and expected values
 * are absolute screenshot coordinates.
 */
#include "editor/crop/CropFrame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavelo::editor {
namespace {

using Part = CropFrame::Part;

const QRectF kBounds(0, 0, 400, 300);
const QRectF kStart(100, 100, 200, 100);

// Ratios bring in divisions and square roots, so the sides are compared with a small tolerance
// instead of exactly.
void expectRect(const QRectF& actual, const QRectF& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-6);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-6);
}

// With a reach of 6, a point up to 5 away still grabs: (305, 195) lies 5 off both the right edge
// at 300 and the bottom at 200, so it takes the corner and not an edge.
TEST(CropFrameTest, PartsAreGrabbedWithinReach) {
    const struct {
        QPointF at;
        Part part;
    } cases[] = {
        {{100, 100}, Part::topLeft},  {{305, 195}, Part::bottomRight}, {{200, 96}, Part::top},
        {{200, 204}, Part::bottom},   {{95, 150}, Part::left},         {{300, 150}, Part::right},
        {{296, 104}, Part::topRight}, {{104, 198}, Part::bottomLeft},  {{200, 150}, Part::inside},
        {{50, 150}, Part::outside},   {{200, 250}, Part::outside},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CropFrame::partAt(kStart, c.at, 6), c.part) << c.at.x() << "," << c.at.y();
    }
}

TEST(CropFrameTest, DragsResizeMoveAndDrawWithinTheScreenshot) {
    const struct {
        const char* name;
        Part part;
        QPointF from;
        QPointF to;
        // Width divided by height; 0 leaves the shape free, which is why the ratio check in the
        // loop is skipped for it.
        double ratio;
        QRectF expected;
    } cases[] = {
        {"right edge out", Part::right, {300, 150}, {350, 150}, 0, {100, 100, 250, 100}},
        {"left edge past the screenshot",
         Part::left,
         {100, 150},
         {-80, 150},
         0,
         {0, 100, 300, 100}},
        {"top edge past the bottom keeps the least side",
         Part::top,
         {200, 100},
         {200, 260},
         0,
         {100, 192, 200, 8}},
        {"corner free", Part::bottomRight, {300, 200}, {350, 280}, 0, {100, 100, 250, 180}},
        {"corner crossing its anchor flips",
         Part::bottomRight,
         {300, 200},
         {60, 40},
         0,
         {60, 40, 40, 60}},
        {"corner with 1:1 takes the longer side",
         Part::bottomRight,
         {300, 200},
         {250, 320},
         1,
         // 150 wide asked by the width, 200 by the height (clamped to 300): 200 × 200 does not
         // fit below y = 100, so it shrinks to the 200 rows there are.
         {100, 100, 200, 200}},
        {"corner with 16:9",
         Part::topLeft,
         {100, 100},
         {0, 100},
         16.0 / 9,
         {0, 200 - 300 * 9.0 / 16, 300, 300 * 9.0 / 16}},
        {"edge with a ratio keeps its middle",
         Part::right,
         {300, 150},
         {340, 150},
         2,
         {100, 90, 240, 120}},
        {"edge with a ratio stops at the screenshot",
         Part::bottom,
         {200, 200},
         {200, 300},
         2,
         // The width may grow to 2 × 100 on each side of x = 200 only.
         {0, 100, 400, 200}},
        {"move stays inside", Part::inside, {200, 150}, {400, 400}, 0, {200, 200, 200, 100}},
        {"a new frame from the press", Part::outside, {20, 20}, {80, 60}, 0, {20, 20, 60, 40}},
        {"a new frame with a ratio", Part::outside, {20, 20}, {80, 60}, 1, {20, 20, 60, 60}},
    };
    for (const auto& c : cases) {
        // Names the case in failures reported from inside expectRect, whose own lines are the same
        // for every row.
        SCOPED_TRACE(c.name);
        const QRectF r = CropFrame::dragged(kStart, c.part, c.from, c.to, c.ratio, kBounds);
        expectRect(r, c.expected);
        EXPECT_TRUE(kBounds.contains(r));
        if (c.ratio > 0) {
            EXPECT_NEAR(r.width() / r.height(), c.ratio, 1e-6);
        }
    }
}

TEST(CropFrameTest, LockingARatioKeepsTheAreaAndTheMiddleWithinTheScreenshot) {
    expectRect(CropFrame::withRatio(kStart, 0, kBounds), kStart);
    const QRectF square = CropFrame::withRatio(kStart, 1, kBounds);
    // The area of 200 × 100 is 20000, so the square's side is its root, about 141.42.
    EXPECT_NEAR(square.width(), std::sqrt(200.0 * 100), 1e-6);
    EXPECT_EQ(square.center(), kStart.center());
    // Too wide for the screenshot: as large as it fits, pushed back inside.
    const QRectF wide = CropFrame::withRatio(QRectF(0, 0, 400, 300), 4, kBounds);
    // Keeping the area of 120000 at 4:1 would need a width of about 693. The width stops at 400,
    // which makes the height 100, centred on y = 150.
    expectRect(wide, {0, 100, 400, 100});
}

TEST(CropFrameTest, PixelsAreRoundedAndKeptOnTheScreenshot) {
    // The edges are rounded, not the size: the right edge 110.6 becomes 111, giving 101 columns,
    // and the bottom 70.1 becomes 70, giving 50 rows.
    EXPECT_EQ(CropFrame::toPixels({10.4, 19.6, 100.2, 50.5}, QRect(0, 0, 400, 300)),
              QRect(10, 20, 101, 50));
    // The far corner would be (420, 320); it is cut to (400, 300), leaving 10 × 10.
    EXPECT_EQ(CropFrame::toPixels({390, 290, 30, 30}, QRect(0, 0, 400, 300)),
              QRect(390, 290, 10, 10));
}

}  // namespace
}  // namespace tavelo::editor
