#include "raster/DropShadow.h"

#include <gtest/gtest.h>

#include "support/RasterTestPixels.h"

#include <QImage>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>

namespace tavelo::raster {
namespace {

using tavelo::test::channel;
using tavelo::test::channelDifference;
using tavelo::test::kSentinel;
using tavelo::test::pixel;
using tavelo::test::sentinelCanvas;

// The fast path rounds opacity to 1/256 and blends in 8.8 fixed point; the reference works in
// floating point. Straight edges differ a little too: the fast path takes their exact coverage,
// QPainter snaps them to 1/64 px. Together they reach 2 steps at hard fractional edges, 1 with
// any blur.
constexpr int kMaxChannelDifference = 2;

using DrawFunction = bool (*)(QImage&, const QRect&, const RoundedRectShadow&);

// Translucent premultiplied pixels, alpha running through 0…255, so the blend's (1 - a) term is
// exercised on every kind of destination.
QImage patternedCanvas(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const std::uint32_t a = (x * 5 + y * 3) % 256;
            const std::uint32_t r = a * ((x * 7) % 11) / 10;
            const std::uint32_t g = a * ((y * 5) % 7) / 6;
            const std::uint32_t b = a * ((x + y) % 5) / 4;
            line[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return image;
}

struct Difference {
    int value = 0;
    QPoint where;
};

Difference maxDifference(const QImage& a, const QImage& b) {
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const int v = channelDifference(pixel(a, x, y), pixel(b, x, y));
            if (v > d.value) {
                d = {v, QPoint(x, y)};
            }
        }
    }
    return d;
}

// ---- fast path against reference -------------------------------------------------------------

struct Geometry {
    const char* name;
    QSize canvas;
    QRectF shape;
    QRect area;  // null: the whole canvas
    Rgba color;
    QRegion covered{};
};

const Geometry kGeometries[] = {
    // Shorter side 310, so a radius of 150 stays unclamped.
    {"Fractional", {420, 380}, {40.3, 35.6, 340.5, 310.25}, {}, {0, 0, 0, 0.5f}},
    {"PartlyOutsideTopLeft", {300, 240}, {-60.7, -45.2, 250.4, 200.9}, {}, {0, 0, 0, 0.5f}},
    {"PartlyOutsideBottomRightSmallArea",
     {300, 240},
     {120.25, 90.5, 330, 260},
     {20, 30, 230, 170},
     {0, 0, 0, 0.5f}},
    {"AreaInsideShape", {300, 240}, {20.5, 10.5, 260, 220}, {60, 50, 100, 60}, {0, 0, 0, 0.5f}},
    {"JustOffTheRightEdge", {100, 100}, {101.5, 20, 50, 60}, {}, {0, 0, 0, 0.5f}},
    {"Tiny", {64, 64}, {30.5, 31.25, 2, 2}, {}, {0.9f, 0.3f, 0.1f, 0.8f}},
    // Narrower than a pixel across, two partly covered pixels down: no fully covered pixel.
    {"Sliver", {64, 64}, {30.2, 20.7, 0.5, 1.2}, {}, {0, 0, 0, 1}},
    {"Narrow", {120, 400}, {50.5, 20, 3.5, 350.75}, {0, 10, 120, 380}, {0, 0, 0, 0.5f}},
    {"WideTinted", {500, 200}, {10.8, 60.1, 470.3, 80.6}, {}, {0.2f, 0.5f, 0.9f, 0.35f}},
    // A card over the shadow, its inside left alone: well inside; across the shadow's top-left
    // edge and corner, where rows are split around it; as the renderer leaves out a card's inside
    // (all but the corner squares), a region of several bands.
    {"CoveredInside",
     {300, 240},
     {30.5, 25.25, 240, 190},
     {},
     {0, 0, 0, 0.5f},
     QRegion(60, 50, 180, 140)},
    {"CoveredAcrossCorner",
     {300, 240},
     {30.5, 25.25, 240, 190},
     {10, 0, 260, 200},
     {0.3f, 0.1f, 0.1f, 0.6f},
     QRegion(20, 15, 150, 120)},
    {"CoveredLikeACard",
     {300, 240},
     {30.5, 30.25, 240, 190},
     {},
     {0, 0, 0, 0.5f},
     QRegion(30, 37, 240, 166) | QRegion(42, 25, 216, 190)},
};

class DropShadowMatchesReference
    : public testing::TestWithParam<std::tuple<double, double, Geometry>> {};

TEST_P(DropShadowMatchesReference, WithinStatedDifferenceAndOnlyWhereAllowed) {
    const auto [sigma, radius, g] = GetParam();
    const QRect area = g.area.isNull() ? QRect(QPoint(0, 0), g.canvas) : g.area;
    const RoundedRectShadow shadow{g.shape, radius, sigma, g.color, g.covered};
    const auto untouchable = [&](int x, int y) {
        return !area.contains(x, y) || g.covered.contains(QPoint(x, y));
    };

    QImage background = patternedCanvas(g.canvas);
    // Pixels the shadow must not touch hold the sentinel, so a stray write shows up as a change.
    for (int y = 0; y < background.height(); ++y) {
        for (int x = 0; x < background.width(); ++x) {
            if (untouchable(x, y)) {
                reinterpret_cast<std::uint32_t*>(background.scanLine(y))[x] = kSentinel;
            }
        }
    }
    QImage fast = background.copy();
    QImage reference = background.copy();
    ASSERT_TRUE(drawRoundedRectShadow(fast, area, shadow));
    ASSERT_TRUE(drawRoundedRectShadowReference(reference, area, shadow));

    const Difference d = maxDifference(fast, reference);
    EXPECT_LE(d.value, kMaxChannelDifference)
        << "at (" << d.where.x() << ", " << d.where.y() << ") fast " << std::hex
        << pixel(fast, d.where.x(), d.where.y()) << " reference "
        << pixel(reference, d.where.x(), d.where.y());

    for (int y = 0; y < background.height(); ++y) {
        for (int x = 0; x < background.width(); ++x) {
            if (untouchable(x, y)) {
                ASSERT_EQ(pixel(fast, x, y), kSentinel) << "fast wrote (" << x << ", " << y << ")";
                ASSERT_EQ(pixel(reference, x, y), kSentinel)
                    << "reference wrote (" << x << ", " << y << ")";
            }
        }
    }
}

std::string caseName(const testing::TestParamInfo<DropShadowMatchesReference::ParamType>& info) {
    const auto [sigma, radius, g] = info.param;
    return std::string(g.name) + "_Sigma" + std::to_string(static_cast<int>(sigma * 10)) +
           "tenths_Radius" + std::to_string(static_cast<int>(radius));
}

INSTANTIATE_TEST_SUITE_P(Cases, DropShadowMatchesReference,
                         testing::Combine(testing::Values(0.0, 0.5, 3.0, 7.5, 15.0),
                                          // 1000 exceeds half of every shape's shorter side.
                                          testing::Values(0.0, 12.0, 150.0, 1000.0),
                                          testing::ValuesIn(kGeometries)),
                         caseName);

// ---- properties both paths share -------------------------------------------------------------

class DropShadowPaths : public testing::TestWithParam<DrawFunction> {};

TEST_P(DropShadowPaths, DeepInsideIsHalfBlackOverTheBackground) {
    const QRectF shape(100.4, 80.7, 600.2, 420.5);
    const RoundedRectShadow shadow{.shape = shape, .radius = 12, .sigma = 7.5};
    const QImage background = patternedCanvas({800, 600});
    QImage image = background.copy();
    ASSERT_TRUE(GetParam()(image, image.rect(), shadow));

    // Kernel reach (23) plus the radius plus a pixel keeps clear of edges and corners.
    const QRect deep = shape.toAlignedRect().adjusted(36, 36, -36, -36);
    for (int y = deep.top(); y <= deep.bottom(); ++y) {
        for (int x = deep.left(); x <= deep.right(); ++x) {
            const std::uint32_t d = pixel(background, x, y);
            std::uint32_t expected = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const double source = shift == 24 ? 255 : 0;
                const double v = 0.5 * source + 0.5 * ((d >> shift) & 0xFF);
                expected |= static_cast<std::uint32_t>(std::floor(v + 0.5)) << shift;
            }
            ASSERT_EQ(pixel(image, x, y), expected) << "at (" << x << ", " << y << ")";
        }
    }
}

TEST_P(DropShadowPaths, FarOutsideIsUntouched) {
    const QRectF shape(150.5, 120.25, 300, 200);
    const double sigma = 15;
    const RoundedRectShadow shadow{.shape = shape, .radius = 40, .sigma = sigma};
    const QImage background = patternedCanvas({640, 480});
    QImage image = background.copy();
    ASSERT_TRUE(GetParam()(image, image.rect(), shadow));

    const int reach = static_cast<int>(std::ceil(3 * sigma));
    const QRect touched = shape.toAlignedRect().adjusted(-reach, -reach, reach, reach);
    int changedNearby = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!touched.contains(x, y)) {
                ASSERT_EQ(pixel(image, x, y), pixel(background, x, y))
                    << "at (" << x << ", " << y << ")";
            } else if (pixel(image, x, y) != pixel(background, x, y)) {
                ++changedNearby;
            }
        }
    }
    EXPECT_GT(changedNearby, 0);
}

TEST_P(DropShadowPaths, HardEdgeStopsAtTheShape) {
    // Integer edges and no blur: fully covered pixels get the colour, the next one out nothing.
    const RoundedRectShadow shadow{.shape = QRectF(10, 20, 30, 40), .color = {0, 0, 0, 1}};
    QImage image(60, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFFFFFFFF);
    ASSERT_TRUE(GetParam()(image, image.rect(), shadow));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool inside = x >= 10 && x < 40 && y >= 20 && y < 60;
            ASSERT_EQ(pixel(image, x, y), inside ? 0xFF000000u : 0xFFFFFFFFu)
                << "at (" << x << ", " << y << ")";
        }
    }
}

TEST_P(DropShadowPaths, BadInputDrawsNothingAndFails) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const RoundedRectShadow good{.shape = QRectF(10, 10, 40, 30), .radius = 5, .sigma = 3};
    struct Case {
        const char* name;
        RoundedRectShadow shadow;
    };
    RoundedRectShadow nanSigma = good;
    nanSigma.sigma = nan;
    RoundedRectShadow hugeSigma = good;
    hugeSigma.sigma = kMaxShadowSigma * 2;
    RoundedRectShadow infiniteShape = good;
    infiniteShape.shape = QRectF(-inf, 0, inf, 10);
    RoundedRectShadow farShape = good;
    farShape.shape = QRectF(-1e12, -1e12, 2e12, 2e12);
    RoundedRectShadow nanRadius = good;
    nanRadius.radius = nan;
    RoundedRectShadow nanColour = good;
    nanColour.color.a = static_cast<float>(nan);
    const Case cases[] = {{"nan sigma", nanSigma},           {"huge sigma", hugeSigma},
                          {"infinite shape", infiniteShape}, {"far shape", farShape},
                          {"nan radius", nanRadius},         {"nan colour", nanColour}};
    const QImage background = patternedCanvas({64, 64});
    for (const Case& c : cases) {
        QImage image = background.copy();
        EXPECT_FALSE(GetParam()(image, image.rect(), c.shadow)) << c.name;
        EXPECT_EQ(image, background) << c.name;
    }

    QImage straight = background.convertToFormat(QImage::Format_ARGB32);
    const QImage straightBefore = straight.copy();
    EXPECT_FALSE(GetParam()(straight, straight.rect(), good));
    EXPECT_EQ(straight, straightBefore);
    QImage null;
    EXPECT_FALSE(GetParam()(null, QRect(0, 0, 10, 10), good));

    // Nothing to cast is not a failure.
    QImage image = background.copy();
    RoundedRectShadow empty = good;
    empty.shape = QRectF(10, 10, 0, 20);
    EXPECT_TRUE(GetParam()(image, image.rect(), empty));
    EXPECT_TRUE(GetParam()(image, QRect(), good));
    EXPECT_EQ(image, background);
}

INSTANTIATE_TEST_SUITE_P(Paths, DropShadowPaths,
                         testing::Values(&drawRoundedRectShadow, &drawRoundedRectShadowReference),
                         [](const testing::TestParamInfo<DrawFunction>& info) {
                             return std::string(info.index == 0 ? "Fast" : "Reference");
                         });

// ---- fast path on its own --------------------------------------------------------------------

class DropShadowSymmetry : public testing::TestWithParam<std::tuple<double, double>> {};

TEST_P(DropShadowSymmetry, CentredShapeCastsAMirrorSymmetricShadow) {
    const auto [sigma, radius] = GetParam();
    // Centre (120, 90): the mirror of pixel x is pixel 239 - x, of row y is row 179 - y.
    const RoundedRectShadow shadow{.shape = QRectF(40.5, 30.25, 159, 119.5),
                                   .radius = radius,
                                   .sigma = sigma,
                                   .color = {0.1f, 0.2f, 0.3f, 0.6f}};
    QImage image(240, 180, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFFE0C0A0);
    ASSERT_TRUE(drawRoundedRectShadow(image, image.rect(), shadow));
    // QPainter's arcs are not mirror-exact (a coverage step here and there), hence one step of
    // slack; a corner or edge misplaced by a pixel shows as several.
    const QImage horizontal = image.mirrored(true, false);
    const QImage vertical = image.mirrored(false, true);
    const Difference h = maxDifference(image, horizontal);
    const Difference v = maxDifference(image, vertical);
    EXPECT_LE(h.value, 1) << "left-right at (" << h.where.x() << ", " << h.where.y() << ")";
    EXPECT_LE(v.value, 1) << "top-bottom at (" << v.where.x() << ", " << v.where.y() << ")";
}

INSTANTIATE_TEST_SUITE_P(Cases, DropShadowSymmetry,
                         testing::Values(std::make_tuple(0.0, 12.0), std::make_tuple(0.5, 30.0),
                                         std::make_tuple(7.5, 12.0), std::make_tuple(15.0, 150.0)));

}  // namespace
}  // namespace tavelo::raster
