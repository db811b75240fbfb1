#include "raster/MeshGradient.h"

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

// The fast path runs in 16-bit fixed point; its rounding stays under a tenth of a level, so a
// rounding flip is the most it costs against the floating-point reference.
constexpr int kMaxChannelDifference = 1;

using FillFunction = void (*)(QImage&, const QRect&, const MeshGradient&);

int red(std::uint32_t p) {
    return channel(p, 16);
}

// The largest per-channel difference inside `area`; every pixel outside it must still hold the
// sentinel in `touched`, and every pixel inside must be valid premultiplied data.
int compareInside(const QImage& touched, const QImage& expected, const QRect& area) {
    int worst = 0;
    for (int y = 0; y < touched.height(); ++y) {
        for (int x = 0; x < touched.width(); ++x) {
            const std::uint32_t p = pixel(touched, x, y);
            if (!area.contains(x, y)) {
                if (p != kSentinel) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y
                                  << ") outside the area was written";
                    return std::numeric_limits<int>::max();
                }
                continue;
            }
            if (std::max({channel(p, 16), channel(p, 8), channel(p, 0)}) > channel(p, 24)) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") = " << std::hex << p
                              << " has a channel above its alpha";
                return std::numeric_limits<int>::max();
            }
            worst = std::max(worst, channelDifference(p, pixel(expected, x, y)));
        }
    }
    return worst;
}

// The editor's default mesh, near enough: saturated colours with components at 0 and 1, where the
// cubic's overshoot meets the clamp.
const MeshGradient kDefaultMesh{{{{1.0f, 0.23f, 0.19f, 1},
                                  {0.69f, 0.32f, 0.87f, 1},
                                  {0.35f, 0.34f, 0.84f, 1},
                                  {1.0f, 0.58f, 0.0f, 1},
                                  {1.0f, 1.0f, 1.0f, 1},
                                  {0.0f, 0.48f, 1.0f, 1},
                                  {1.0f, 0.8f, 0.0f, 1},
                                  {0.2f, 0.78f, 0.35f, 1},
                                  {0.0f, 0.78f, 0.75f, 1}}}};

// Alpha varies across the mesh, including fully transparent points, so the channel ≤ alpha clamp
// is exercised.
const MeshGradient kTranslucentMesh{{{{1.0f, 0.2f, 0.2f, 0.9f},
                                      {0.1f, 0.9f, 0.4f, 0.0f},
                                      {0.3f, 0.3f, 1.0f, 0.6f},
                                      {0.9f, 0.9f, 0.1f, 0.2f},
                                      {1.0f, 1.0f, 1.0f, 1.0f},
                                      {0.0f, 0.0f, 0.0f, 0.4f},
                                      {0.5f, 0.1f, 0.8f, 1.0f},
                                      {0.0f, 1.0f, 1.0f, 0.05f},
                                      {0.7f, 0.4f, 0.2f, 0.75f}}}};

// A mesh whose red channel runs v0, v1, v2 along one axis and is constant along the other.
MeshGradient redRamp(float v0, float v1, float v2, bool alongX) {
    MeshGradient mesh;
    const float values[3] = {v0, v1, v2};
    for (int k = 0; k < 9; ++k) {
        const float v = values[alongX ? k % 3 : k / 3];
        mesh.colors[k] = {v, 0, 0, 1};
    }
    return mesh;
}

// ---- fast path against reference -------------------------------------------------------------

struct NamedMesh {
    const char* name;
    MeshGradient mesh;
};

void PrintTo(const NamedMesh& m, std::ostream* os) {
    *os << m.name;
}

MeshGradient ditheredMesh(MeshGradient mesh) {
    mesh.dithered = true;
    return mesh;
}

// Dithered, the fast path's thresholds have 1/32 of a level's resolution against the reference's
// 1/64; a rounding flip is still the most that costs.
const NamedMesh kMeshes[] = {{"default", kDefaultMesh},
                             {"translucent", kTranslucentMesh},
                             {"default_dithered", ditheredMesh(kDefaultMesh)},
                             {"translucent_dithered", ditheredMesh(kTranslucentMesh)}};

// 1×1 and the strips are degenerate; 7×5 is narrower than one vector block; 40×3 and 257×131
// end in partial blocks; 201×201 puts pixel centres on the middle control row and column.
const QSize kSizes[] = {{1, 1}, {1, 30}, {30, 1}, {7, 5}, {40, 3}, {257, 131}, {201, 201}};

// An empty QRect stands for the whole image.
const QRect kAreas[] = {QRect(), QRect(3, 2, 150, 100), QRect(-10, -10, 20, 300)};

using FastCase = std::tuple<QSize, NamedMesh, QRect>;

class MeshGradientFastTest : public testing::TestWithParam<FastCase> {};

TEST_P(MeshGradientFastTest, MatchesReferenceWithinTheAreaOnly) {
    const auto& [size, mesh, requested] = GetParam();
    const QRect imageRect(QPoint(0, 0), size);
    const QRect area = requested.isNull() ? imageRect : requested;
    QImage whole = sentinelCanvas(size);
    fillMeshGradientReference(whole, imageRect, mesh.mesh);

    QImage fast = sentinelCanvas(size);
    fillMeshGradient(fast, area, mesh.mesh);
    const int worst = compareInside(fast, whole, area.intersected(imageRect));
    RecordProperty("maxChannelDifference", worst);
    EXPECT_LE(worst, kMaxChannelDifference);

    QImage reference = sentinelCanvas(size);
    fillMeshGradientReference(reference, area, mesh.mesh);
    EXPECT_EQ(compareInside(reference, whole, area.intersected(imageRect)), 0);
}

std::string fastCaseName(const testing::TestParamInfo<FastCase>& info) {
    const QSize size = std::get<0>(info.param);
    const QRect area = std::get<2>(info.param);
    return std::to_string(size.width()) + "x" + std::to_string(size.height()) + "_" +
           std::get<1>(info.param).name + "_" +
           (area.isNull() ? std::string("whole")
                          : "area" + std::to_string(area.x() < 0 ? 0 : area.x()) + "_" +
                                std::to_string(area.width()));
}

INSTANTIATE_TEST_SUITE_P(SizesMeshesAreas, MeshGradientFastTest,
                         testing::Combine(testing::ValuesIn(kSizes), testing::ValuesIn(kMeshes),
                                          testing::ValuesIn(kAreas)),
                         fastCaseName);

// ---- shape -----------------------------------------------------------------------------------

class MeshGradientShapeTest : public testing::TestWithParam<FillFunction> {};

// 1001 is odd, so pixel 500's centre is exactly at ½; pixels 0 and 1000 sit half a pixel in from
// the edge, which moves them well under a level.
TEST_P(MeshGradientShapeTest, ControlPointsKeepTheirColours) {
    for (const MeshGradient& mesh : {kDefaultMesh, kTranslucentMesh}) {
        QImage image = sentinelCanvas({1001, 1001});
        GetParam()(image, image.rect(), mesh);
        for (int k = 0; k < 9; ++k) {
            const int x = k % 3 * 500;
            const int y = k / 3 * 500;
            const std::uint32_t expected = premultipliedPixel(mesh.colors[k]);
            EXPECT_LE(channelDifference(pixel(image, x, y), expected), kMaxChannelDifference)
                << "control point " << k << ": " << std::hex << pixel(image, x, y) << " vs "
                << expected;
        }
    }
}

// Red 0, 0, 1 along one axis. The cubic gives 0.4375 at ¾ where a bilinear mesh gives 0.5; at ¼
// it dips to −1/16, which the clamp turns into 0. 202 pixels put centres exactly on ¼ and ¾.
TEST_P(MeshGradientShapeTest, IsCubicNotBilinear) {
    for (const bool alongX : {true, false}) {
        const QSize size = alongX ? QSize(202, 3) : QSize(3, 202);
        QImage image = sentinelCanvas(size);
        GetParam()(image, image.rect(), redRamp(0, 0, 1, alongX));
        const auto at = [&](int i) {
            return red(alongX ? pixel(image, i, 1) : pixel(image, 1, i));
        };
        EXPECT_NEAR(at(151), 112, kMaxChannelDifference) << "along x: " << alongX;
        EXPECT_EQ(at(50), 0) << "along x: " << alongX;
    }
}

// The slopes on the two sides of the middle column (and row) match: red 0, 0.2, 1 has slope 1 per
// unit there, 12.75 levels over 200 of 4001 pixels. A mesh that is only C0 (bilinear, or one-sided
// tangents at the middle) rises 0.4 and 1.6 per unit on the two sides: about 5 and 20 levels,
// against about 11 and 14 here (the curvature on either side accounts for the rest).
TEST_P(MeshGradientShapeTest, SlopeIsContinuousAcrossTheMiddle) {
    constexpr int kSpan = 200;
    for (const bool alongX : {true, false}) {
        const QSize size = alongX ? QSize(4001, 1) : QSize(1, 4001);
        QImage image = sentinelCanvas(size);
        GetParam()(image, image.rect(), redRamp(0, 0.2f, 1, alongX));
        const auto at = [&](int i) {
            return red(alongX ? pixel(image, i, 0) : pixel(image, 0, i));
        };
        const int before = at(2000) - at(2000 - kSpan);
        const int after = at(2000 + kSpan) - at(2000);
        EXPECT_NEAR(before, 13, 3) << "along x: " << alongX;
        EXPECT_NEAR(after, 13, 3) << "along x: " << alongX;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, MeshGradientShapeTest,
                         testing::Values(&fillMeshGradient, &fillMeshGradientReference),
                         [](const testing::TestParamInfo<FillFunction>& info) {
                             return info.index == 0 ? "Fast" : "Reference";
                         });

// ---- range -----------------------------------------------------------------------------------

struct Ramp {
    const char* name;
    float v0;
    float v1;
    float v2;
};

void PrintTo(const Ramp& r, std::ostream* os) {
    *os << r.name;
}

using RangeCase = std::tuple<Ramp, bool, FillFunction>;

class MeshGradientRangeTest : public testing::TestWithParam<RangeCase> {};

// Monotone control values give a monotone ramp that stays between its ends. For the uneven ramps
// the tangents keep the cubic itself monotone; for those that touch 0 or 1 the cubic over- or
// undershoots by up to 7.4% of a step and the clamp holds it in.
TEST_P(MeshGradientRangeTest, MonotoneValuesStayMonotoneAndInRange) {
    const auto& [ramp, alongX, fill] = GetParam();
    const QSize size = alongX ? QSize(301, 2) : QSize(2, 301);
    QImage image = sentinelCanvas(size);
    fill(image, image.rect(), redRamp(ramp.v0, ramp.v1, ramp.v2, alongX));
    const auto at = [&](int i) { return red(alongX ? pixel(image, i, 1) : pixel(image, 1, i)); };
    const int lo = static_cast<int>(std::lround(std::min(ramp.v0, ramp.v2) * 255));
    const int hi = static_cast<int>(std::lround(std::max(ramp.v0, ramp.v2) * 255));
    const int direction = ramp.v2 >= ramp.v0 ? 1 : -1;
    for (int i = 0; i < 301; ++i) {
        ASSERT_GE(at(i), lo) << "pixel " << i;
        ASSERT_LE(at(i), hi) << "pixel " << i;
        if (i > 0) {
            ASSERT_GE((at(i) - at(i - 1)) * direction, 0) << "pixel " << i;
        }
    }
}

const Ramp kRamps[] = {{"Rising", 0.1f, 0.4f, 0.9f},
                       {"Falling", 0.9f, 0.5f, 0.2f},
                       {"SteepThenFlat", 0.2f, 0.6f, 0.7f},
                       {"FlatFromZero", 0, 0, 1},
                       {"FlatAtOne", 0, 1, 1},
                       {"FallingFromFlatOne", 1, 1, 0}};

std::string rangeCaseName(const testing::TestParamInfo<RangeCase>& info) {
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) ? "_AlongX" : "_AlongY") +
           (std::get<2>(info.param) == &fillMeshGradient ? "_Fast" : "_Reference");
}

INSTANTIATE_TEST_SUITE_P(Ramps, MeshGradientRangeTest,
                         testing::Combine(testing::ValuesIn(kRamps), testing::Bool(),
                                          testing::Values(&fillMeshGradient,
                                                          &fillMeshGradientReference)),
                         rangeCaseName);

// ---- colour ----------------------------------------------------------------------------------

// Opaque red fading into transparent green: in premultiplied space the transparent green carries
// no colour at all, so no green shows anywhere. Interpolating straight colour would tint the
// half-transparent band green.
TEST(MeshGradientColorTest, InterpolatesPremultipliedColour) {
    MeshGradient mesh;
    for (int k = 0; k < 9; ++k) {
        mesh.colors[k] = k % 3 == 0 ? Rgba{1, 0, 0, 1} : Rgba{0, 1, 0, 0};
    }
    for (const FillFunction fill : {&fillMeshGradient, &fillMeshGradientReference}) {
        QImage image = sentinelCanvas({64, 8});
        fill(image, image.rect(), mesh);
        int greenest = 0;
        for (int x = 0; x < 64; ++x) {
            greenest = std::max(greenest, channel(pixel(image, x, 4), 8));
        }
        EXPECT_EQ(greenest, 0);
        EXPECT_GT(channel(pixel(image, 10, 4), 24), 0);
    }
}

// ---- bad input -------------------------------------------------------------------------------

TEST(MeshGradientBadInputTest, NullImageIsIgnored) {
    QImage image;
    fillMeshGradient(image, QRect(0, 0, 10, 10), kDefaultMesh);
    fillMeshGradientReference(image, QRect(0, 0, 10, 10), kDefaultMesh);
    EXPECT_TRUE(image.isNull());
}

TEST(MeshGradientBadInputTest, OtherPixelFormatsAreLeftUntouched) {
    QImage image(20, 10, QImage::Format_RGB888);
    image.fill(Qt::darkCyan);
    const QImage before = image.copy();
    for (const FillFunction fill : {&fillMeshGradient, &fillMeshGradientReference}) {
        fill(image, image.rect(), kDefaultMesh);
        EXPECT_EQ(image, before);
    }
}

// Components outside 0…1 (or NaN) are clamped, so the output is still valid premultiplied data
// and both paths agree on it.
TEST(MeshGradientBadInputTest, OutOfRangeComponentsAreClamped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    MeshGradient mesh = kTranslucentMesh;
    mesh.colors[0] = {nan, 2, -1, 1};
    mesh.colors[4] = {5, 5, 5, nan};
    mesh.colors[8] = {0.5f, nan, 0.5f, 40};
    QImage fast = sentinelCanvas({257, 131});
    QImage reference = sentinelCanvas({257, 131});
    fillMeshGradient(fast, fast.rect(), mesh);
    fillMeshGradientReference(reference, reference.rect(), mesh);
    EXPECT_LE(compareInside(fast, reference, fast.rect()), kMaxChannelDifference);
}

}  // namespace
}  // namespace tavelo::raster
