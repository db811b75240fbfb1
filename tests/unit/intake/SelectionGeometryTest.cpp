#include "intake/SelectionGeometry.h"

#include <gtest/gtest.h>

#include <functional>

namespace tavelo::intake {
namespace {

// Two screens side by side, the second of an odd size and lower; two overlapping windows, the
// top-most first, the lower one reaching past the first screen's edge.
const std::vector<QRect> kScreens = {QRect(0, 0, 640, 480), QRect(640, 100, 333, 201)};
const std::vector<QRect> kWindows = {QRect(100, 100, 200, 100), QRect(150, 150, 600, 300)};

void dragFromTo(SelectionGeometry& g, QPoint from, QPoint to) {
    g.press(from);
    g.drag((from + to) / 2);
    g.drag(to);
    g.release(to);
}

struct Case {
    const char* name;
    std::function<void(SelectionGeometry&)> steps;
    std::optional<QRect> selection;
};

const Case kCases[] = {
    {"aDragSpansFromPressToRelease",
     [](SelectionGeometry& g) {
         dragFromTo(g, {10, 10}, {110, 60});
     },
     QRect(10, 10, 100, 50)},
    {"aDragUpAndLeftGivesTheSameArea",
     [](SelectionGeometry& g) {
         dragFromTo(g, {110, 60}, {10, 10});
     },
     QRect(10, 10, 100, 50)},
    {"aDragPastTheEdgeStopsAtTheScreensLastPixel",
     [](SelectionGeometry& g) {
         dragFromTo(g, {600, 400}, {700, 600});
     },
     QRect(600, 400, 40, 80)},
    // The pointer stops on the screen's last pixel, never past it: there the drag takes that
    // last row and column in, wherever it began.
    {"aDragToTheLastPixelTakesTheLastRowAndColumnIn",
     [](SelectionGeometry& g) {
         dragFromTo(g, {600, 400}, {639, 479});
     },
     QRect(600, 400, 40, 80)},
    {"aDragFromTheLastPixelTakesTheLastRowAndColumnIn",
     [](SelectionGeometry& g) {
         dragFromTo(g, {639, 479}, {600, 400});
     },
     QRect(600, 400, 40, 80)},
    {"aDragToTheSecondScreensLastPixelTakesItIn",
     [](SelectionGeometry& g) {
         dragFromTo(g, {900, 200}, {972, 300});
     },
     QRect(900, 200, 73, 101)},
    {"aDragShortOfTheLastPixelStopsBeforeIt",
     [](SelectionGeometry& g) {
         dragFromTo(g, {600, 400}, {638, 478});
     },
     QRect(600, 400, 38, 78)},
    {"aWholeScreenDragFromCornerToCorner",
     [](SelectionGeometry& g) {
         dragFromTo(g, {0, 0}, {639, 479});
     },
     QRect(0, 0, 640, 480)},
    {"aDragOnTheSecondScreenStaysOnIt",
     [](SelectionGeometry& g) {
         dragFromTo(g, {700, 150}, {100, 400});
     },
     QRect(640, 150, 60, 151)},
    {"aClickTakesTheTopMostWindowUnderIt",
     [](SelectionGeometry& g) {
         dragFromTo(g, {160, 160}, {160, 160});
     },
     QRect(100, 100, 200, 100)},
    {"aClickOnAWindowPastTheEdgeTakesItsPartOnThisScreen",
     [](SelectionGeometry& g) {
         dragFromTo(g, {400, 400}, {400, 400});
     },
     QRect(150, 150, 490, 300)},
    {"aClickThatJittersIsStillAClick",
     [](SelectionGeometry& g) {
         dragFromTo(g, {400, 400}, {402, 401});
     },
     QRect(150, 150, 490, 300)},
    {"aClickOnTheDesktopTakesTheWholeScreen",
     [](SelectionGeometry& g) {
         dragFromTo(g, {800, 120}, {800, 120});
     },
     QRect(640, 100, 333, 201)},
    {"aPressOffEveryScreenPicksNothing",
     [](SelectionGeometry& g) {
         dragFromTo(g, {700, 10}, {900, 90});
     },
     std::nullopt},
    {"arrowsMoveTheSelection",
     [](SelectionGeometry& g) {
         dragFromTo(g, {10, 10}, {110, 60});
         g.nudge(1, 0, false);
         g.nudge(1, 0, false);
         g.nudge(0, -1, false);
     },
     QRect(12, 9, 100, 50)},
    {"arrowsStopAtTheScreensEdge",
     [](SelectionGeometry& g) {
         dragFromTo(g, {0, 0}, {100, 50});
         g.nudge(-1, -1, false);
     },
     QRect(0, 0, 100, 50)},
    {"shiftArrowsMoveTheRightAndBottomEdges",
     [](SelectionGeometry& g) {
         dragFromTo(g, {10, 10}, {110, 60});
         g.nudge(1, 0, true);
         g.nudge(0, -1, true);
     },
     QRect(10, 10, 101, 49)},
    {"resizingNeverLeavesLessThanOnePixel",
     [](SelectionGeometry& g) {
         dragFromTo(g, {10, 10}, {12, 20});
         g.nudge(-1, 0, true);
         g.nudge(-1, 0, true);
         g.nudge(-1, 0, true);
     },
     QRect(10, 10, 1, 10)},
    {"resizingStopsAtTheScreensEdge",
     [](SelectionGeometry& g) {
         dragFromTo(g, {600, 10}, {640, 20});
         g.nudge(1, 0, true);
     },
     QRect(600, 10, 40, 10)},
    {"aNewPressStartsAfresh",
     [](SelectionGeometry& g) {
         dragFromTo(g, {10, 10}, {110, 60});
         dragFromTo(g, {300, 300}, {310, 320});
     },
     QRect(300, 300, 10, 20)},
    {"arrowsWaitWhileTheButtonIsDown",
     [](SelectionGeometry& g) {
         g.press({10, 10});
         g.drag({50, 50});
         g.nudge(1, 0, false);
     },
     QRect(10, 10, 40, 40)},
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class SelectionGeometryTest : public testing::TestWithParam<Case> {};

TEST_P(SelectionGeometryTest, PicksTheExpectedArea) {
    SelectionGeometry geometry(kScreens, kWindows);
    GetParam().steps(geometry);
    EXPECT_EQ(geometry.selection(), GetParam().selection);
}

INSTANTIATE_TEST_SUITE_P(Gestures, SelectionGeometryTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

TEST(SelectionGeometry, TheSelectionShowsOnTheScreenItWasMadeOn) {
    SelectionGeometry geometry(kScreens, kWindows);
    geometry.hover({700, 150});
    EXPECT_EQ(geometry.screenIndex(), 1);
    dragFromTo(geometry, {10, 10}, {110, 60});
    geometry.hover({700, 150});
    EXPECT_EQ(geometry.screenIndex(), 0);
    EXPECT_EQ(geometry.pointer(), QPoint(700, 150));
}

}  // namespace
}  // namespace tavelo::intake
