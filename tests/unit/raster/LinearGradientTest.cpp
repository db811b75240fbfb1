#include "raster/LinearGradient.h"

#include <gtest/gtest.h>

#include "support/RasterTestPixels.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>

namespace tavelo::raster {
namespace {

using tavelo::test::channel;
using tavelo::test::channelDifference;
using tavelo::test::kSentinel;
using tavelo::test::pixel;
using tavelo::test::sentinelCanvas;

// The fast path indexes a 4096-entry colour table, and copies rows from a master row shifted by
// whole pixels; both stay under one level before rounding, so a rounding flip is the most they
// cost.
constexpr int kMaxChannelDifference = 1;

using FillFunction = void (*)(QImage&, const QRect&, const LinearGradient&);

// The largest per-channel difference inside `area`; every pixel outside it must still hold the
// sentinel in `touched`.
int compareInside(const QImage& touched, const QImage& expected, const QRect& area) {
    int worst = 0;
    for (int y = 0; y < touched.height(); ++y) {
        for (int x = 0; x < touched.width(); ++x) {
            if (area.contains(x, y)) {
                worst =
                    std::max(worst, channelDifference(pixel(touched, x, y), pixel(expected, x, y)));
            } else if (pixel(touched, x, y) != kSentinel) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") outside the area was written";
                return std::numeric_limits<int>::max();
            }
        }
    }
    return worst;
}

// ---- fast path against reference -------------------------------------------------------------

struct Colors {
    const char* name;
    Rgba start;
    Rgba end;
    bool dithered = false;
};

void PrintTo(const Colors& c, std::ostream* os) {
    *os << c.name;
}

const Colors kColorPairs[] = {
    {"opaque", {0.95f, 0.45f, 0.1f, 1}, {0.1f, 0.3f, 0.9f, 1}},
    // Alpha and colour both change, so premultiplication makes the channels quadratic in t.
    {"translucent", {1, 0.2f, 0.6f, 0.9f}, {0.1f, 0.9f, 0.3f, 0.15f}},
    // Dithered, the fast path adds the thresholds to 8.8 fixed-point table entries.
    {"opaque_dithered", {0.95f, 0.45f, 0.1f, 1}, {0.1f, 0.3f, 0.9f, 1}, true},
    {"translucent_dithered", {1, 0.2f, 0.6f, 0.9f}, {0.1f, 0.9f, 0.3f, 0.15f}, true},
};

// 1×1 and the thin strips meet the degenerate geometry; 7×5 the per-pixel table path; 257×131
// rows copied from a master row; 300×200 at 89.9° runs.
const QSize kSizes[] = {{1, 1}, {1, 40}, {40, 1}, {7, 5}, {257, 131}, {300, 200}};
const double kAngles[] = {0, 90, 37.5, 180, 270, -45, 405, 89.9, 123.4};

using FastCase = std::tuple<QSize, double, Colors>;

class LinearGradientFastTest : public testing::TestWithParam<FastCase> {};

TEST_P(LinearGradientFastTest, MatchesReference) {
    const auto& [size, angle, colors] = GetParam();
    const LinearGradient gradient{colors.start, colors.end, angle, colors.dithered};
    QImage fast = sentinelCanvas(size);
    QImage reference = sentinelCanvas(size);
    fillLinearGradient(fast, fast.rect(), gradient);
    fillLinearGradientReference(reference, reference.rect(), gradient);
    const int worst = compareInside(fast, reference, fast.rect());
    RecordProperty("maxChannelDifference", worst);
    EXPECT_LE(worst, kMaxChannelDifference);
}

std::string fastCaseName(const testing::TestParamInfo<FastCase>& info) {
    const QSize size = std::get<0>(info.param);
    std::string angle = std::to_string(static_cast<int>(std::lround(std::get<1>(info.param) * 10)));
    std::replace(angle.begin(), angle.end(), '-', 'm');
    return std::to_string(size.width()) + "x" + std::to_string(size.height()) + "_" + angle +
           "tenths_" + std::get<2>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(SizesAnglesColors, LinearGradientFastTest,
                         testing::Combine(testing::ValuesIn(kSizes), testing::ValuesIn(kAngles),
                                          testing::ValuesIn(kColorPairs)),
                         fastCaseName);

// ---- partial areas ---------------------------------------------------------------------------

struct AreaCase {
    const char* name;
    QSize size;
    QRect area;
    double angle;
};

void PrintTo(const AreaCase& c, std::ostream* os) {
    *os << c.name;
}

// Gradients are laid over the whole image: filling part of it must give the same pixels there as
// filling all of it, and leave the rest alone.
class LinearGradientAreaTest : public testing::TestWithParam<AreaCase> {};

TEST_P(LinearGradientAreaTest, TouchesOnlyTheAreaAndKeepsWholeImageGeometry) {
    const AreaCase& c = GetParam();
    const LinearGradient gradient{kColorPairs[1].start, kColorPairs[1].end, c.angle};
    QImage whole = sentinelCanvas(c.size);
    fillLinearGradientReference(whole, whole.rect(), gradient);
    const QRect inside = c.area.intersected(whole.rect());

    for (const FillFunction fill : {&fillLinearGradient, &fillLinearGradientReference}) {
        QImage part = sentinelCanvas(c.size);
        fill(part, c.area, gradient);
        EXPECT_LE(compareInside(part, whole, inside), kMaxChannelDifference);
    }
}

// The fast path picks its method from the angle and the area's size: rows copied from master rows
// (one, or one per band of rows), runs for a nearly vertical axis, per-pixel table look-ups for a
// steep change per column, and constant rows or columns for the axis-aligned angles.
INSTANTIATE_TEST_SUITE_P(
    Areas, LinearGradientAreaTest,
    testing::Values(AreaCase{"CopiedRows", {257, 131}, QRect(13, 7, 101, 60), 37.5},
                    AreaCase{"CopiedRowsInBands", {600, 1200}, QRect(0, 0, 600, 1200), 89},
                    AreaCase{"CopiedRowsInBandsFalling", {600, 1200}, QRect(50, 10, 500, 1180), 91},
                    AreaCase{"RunsNearVertical", {257, 131}, QRect(13, 7, 101, 60), 89.9},
                    AreaCase{"RunsFallingNearVertical", {300, 200}, QRect(13, 7, 101, 180), 269.9},
                    AreaCase{"TablePerPixel", {40, 30}, QRect(3, 2, 31, 20), 37.5},
                    AreaCase{"Vertical", {257, 131}, QRect(13, 7, 101, 60), 90},
                    AreaCase{"Horizontal", {257, 131}, QRect(13, 7, 101, 60), 180},
                    AreaCase{"OverhangingTopLeft", {257, 131}, QRect(-20, -10, 60, 40), -45},
                    AreaCase{"OverhangingBottomRight", {257, 131}, QRect(200, 100, 100, 100), 405},
                    AreaCase{"SinglePixel", {257, 131}, QRect(128, 65, 1, 1), 37.5},
                    AreaCase{"Outside", {257, 131}, QRect(300, 0, 10, 10), 37.5},
                    AreaCase{"Empty", {257, 131}, QRect(), 37.5}),
    [](const testing::TestParamInfo<AreaCase>& info) { return info.param.name; });

// ---- direction -------------------------------------------------------------------------------

struct DirectionCase {
    const char* name;
    double angle;
    QSize size;
    QPoint startPixel;
    QPoint endPixel;
};

void PrintTo(const DirectionCase& c, std::ostream* os) {
    *os << c.name;
}

// Black to white: the pixel nearest each end of the axis is within a few levels of pure, since
// its centre sits half a pixel in from the corner.
constexpr int kNearlyPure = 3;

class LinearGradientDirectionTest : public testing::TestWithParam<DirectionCase> {};

TEST_P(LinearGradientDirectionTest, PutsStartAndEndOnTheRightSides) {
    const DirectionCase& c = GetParam();
    const LinearGradient gradient{{0, 0, 0, 1}, {1, 1, 1, 1}, c.angle};
    for (const FillFunction fill : {&fillLinearGradient, &fillLinearGradientReference}) {
        QImage image = sentinelCanvas(c.size);
        fill(image, image.rect(), gradient);
        const std::uint32_t atStart = pixel(image, c.startPixel.x(), c.startPixel.y());
        const std::uint32_t atEnd = pixel(image, c.endPixel.x(), c.endPixel.y());
        EXPECT_LE(channelDifference(atStart, 0xFF000000), kNearlyPure) << std::hex << atStart;
        EXPECT_LE(channelDifference(atEnd, 0xFFFFFFFF), kNearlyPure) << std::hex << atEnd;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Angles, LinearGradientDirectionTest,
    testing::Values(
        DirectionCase{"ZeroLeftToRight", 0, {100, 60}, {0, 30}, {99, 30}},
        DirectionCase{"NinetyBottomToTop", 90, {100, 60}, {50, 59}, {50, 0}},
        DirectionCase{"OneEightyRightToLeft", 180, {100, 60}, {99, 30}, {0, 30}},
        DirectionCase{"TwoSeventyTopToBottom", 270, {100, 60}, {50, 0}, {50, 59}},
        DirectionCase{"FortyFiveBottomLeftToTopRight", 45, {100, 100}, {0, 99}, {99, 0}},
        // Not square: the pure colours still land on the corners, not on the inscribed circle.
        DirectionCase{"ThirtyOnWideImage", 30, {400, 100}, {0, 99}, {399, 0}},
        DirectionCase{"MinusFortyFiveTopLeftToBottomRight", -45, {80, 80}, {0, 0}, {79, 79}}),
    [](const testing::TestParamInfo<DirectionCase>& info) { return info.param.name; });

struct EquivalentAngles {
    const char* name;
    double angle;
    double same;
};

void PrintTo(const EquivalentAngles& c, std::ostream* os) {
    *os << c.angle << " vs " << c.same;
}

class LinearGradientAngleTest : public testing::TestWithParam<EquivalentAngles> {};

TEST_P(LinearGradientAngleTest, AnglesAreTakenModuloFullTurns) {
    const QSize size(61, 47);
    QImage a = sentinelCanvas(size);
    QImage b = sentinelCanvas(size);
    fillLinearGradient(a, a.rect(), {kColorPairs[0].start, kColorPairs[0].end, GetParam().angle});
    fillLinearGradient(b, b.rect(), {kColorPairs[0].start, kColorPairs[0].end, GetParam().same});
    EXPECT_LE(compareInside(a, b, a.rect()), kMaxChannelDifference);
}

INSTANTIATE_TEST_SUITE_P(Turns, LinearGradientAngleTest,
                         testing::Values(EquivalentAngles{"FourOhFive", 405, 45},
                                         EquivalentAngles{"MinusFortyFive", -45, 315},
                                         EquivalentAngles{"FourFifty", 450, 90},
                                         EquivalentAngles{"MinusTwoSeventy", -270, 90},
                                         EquivalentAngles{"TwoTurnsPlusTen", 730, 10},
                                         EquivalentAngles{"MinusThreeTurns", -1080, 0}),
                         [](const testing::TestParamInfo<EquivalentAngles>& info) {
                             return info.param.name;
                         });

// ---- colour ----------------------------------------------------------------------------------

// Halfway from opaque red to transparent blue: interpolating straight colour gives a dim purple
// (r = b = 0.25 premultiplied); interpolating premultiplied values would give pure dim red.
TEST(LinearGradientColorTest, InterpolatesStraightColourThenPremultiplies) {
    const LinearGradient gradient{{1, 0, 0, 1}, {0, 0, 1, 0}, 0};
    for (const FillFunction fill : {&fillLinearGradient, &fillLinearGradientReference}) {
        QImage image = sentinelCanvas({101, 3});
        fill(image, image.rect(), gradient);
        // Column 50's centre is the image centre: t = 0.5 exactly.
        const std::uint32_t mid = pixel(image, 50, 1);
        EXPECT_LE(channelDifference(mid, 0x80400040), kMaxChannelDifference) << std::hex << mid;
    }
}

// ---- bad input -------------------------------------------------------------------------------

TEST(LinearGradientBadInputTest, NullImageIsIgnored) {
    QImage image;
    const LinearGradient gradient;
    fillLinearGradient(image, QRect(0, 0, 10, 10), gradient);
    fillLinearGradientReference(image, QRect(0, 0, 10, 10), gradient);
    EXPECT_TRUE(image.isNull());
}

TEST(LinearGradientBadInputTest, OtherPixelFormatsAreLeftUntouched) {
    QImage image(20, 10, QImage::Format_RGB888);
    image.fill(Qt::darkCyan);
    const QImage before = image.copy();
    for (const FillFunction fill : {&fillLinearGradient, &fillLinearGradientReference}) {
        fill(image, image.rect(), LinearGradient{});
        EXPECT_EQ(image, before);
    }
}

TEST(LinearGradientBadInputTest, NonFiniteAngleLeavesTheImageUntouched) {
    for (const double angle :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        for (const FillFunction fill : {&fillLinearGradient, &fillLinearGradientReference}) {
            QImage image = sentinelCanvas({20, 10});
            fill(image, image.rect(), {{1, 0, 0, 1}, {0, 0, 1, 1}, angle});
            EXPECT_EQ(compareInside(image, image, QRect()), 0) << angle;
        }
    }
}

// Components outside 0…1 (or NaN) are clamped, so the output is still valid premultiplied data
// and both paths agree on it.
TEST(LinearGradientBadInputTest, OutOfRangeComponentsAreClamped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const LinearGradient gradient{{nan, 2, -1, 1.5f}, {0.5f, nan, 3, 0.5f}, 37.5};
    QImage fast = sentinelCanvas({257, 131});
    QImage reference = sentinelCanvas({257, 131});
    fillLinearGradient(fast, fast.rect(), gradient);
    fillLinearGradientReference(reference, reference.rect(), gradient);
    EXPECT_LE(compareInside(fast, reference, fast.rect()), kMaxChannelDifference);
    // Start clamps to (0, 1, 0, 1): opaque green.
    EXPECT_LE(channelDifference(pixel(reference, 0, 130), 0xFF00FF00), kNearlyPure);
    for (int y = 0; y < fast.height(); ++y) {
        for (int x = 0; x < fast.width(); ++x) {
            const std::uint32_t p = pixel(fast, x, y);
            ASSERT_LE(std::max({channel(p, 16), channel(p, 8), channel(p, 0)}), channel(p, 24));
        }
    }
}

}  // namespace
}  // namespace tavelo::raster
