#include "raster/Noise.h"

#include <gtest/gtest.h>

#include "support/RasterTestPixels.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>

namespace tavelo::raster {
namespace {

using tavelo::test::channel;
using tavelo::test::channelDifference;
using tavelo::test::kSentinel;
using tavelo::test::pixel;

using NoiseFunction = void (*)(QImage&, const QRect&, double);

// Opaque mid grey with translucent rows and a translucent column, so the clamp to alpha is met
// in whole runs and in single pixels among opaque ones, and with near-white and near-black rows
// that the grain pushes past 255 and below 0.
QImage greyCanvas(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFF808080u);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            if (y % 3 == 0 || x % 97 == 5) {
                row[x] = 0x40202020u;
            } else if (y % 5 == 1) {
                row[x] = 0xFFF8F0FAu;
            } else if (y % 5 == 2) {
                row[x] = 0xFF060A03u;
            }
        }
    }
    return image;
}

using FastCase = std::tuple<QSize, double, QRect>;

class NoiseFastTest : public testing::TestWithParam<FastCase> {};

// The fast path's fixed point and vector blocks stay within one level of the reference, touch
// only the area and keep every pixel valid premultiplied data with its alpha unchanged.
TEST_P(NoiseFastTest, MatchesReferenceWithinTheAreaOnly) {
    const auto& [size, amount, areaOrEmpty] = GetParam();
    const QRect area = areaOrEmpty.isNull() ? QRect(QPoint(0, 0), size) : areaOrEmpty;
    const QImage before = greyCanvas(size);
    QImage fast = before;
    QImage reference = before;
    addNoise(fast, area, amount);
    addNoiseReference(reference, area, amount);
    int worst = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const std::uint32_t p = pixel(fast, x, y);
            if (!area.contains(x, y)) {
                ASSERT_EQ(p, pixel(before, x, y)) << "outside the area at " << x << "," << y;
                continue;
            }
            ASSERT_EQ(p >> 24, pixel(before, x, y) >> 24);
            ASSERT_LE(std::max({channel(p, 16), channel(p, 8), channel(p, 0)}), channel(p, 24));
            worst = std::max(worst, channelDifference(p, pixel(reference, x, y)));
        }
    }
    EXPECT_LE(worst, 1);
}

const QSize kSizes[] = {{1, 1}, {7, 5}, {257, 31}, {600, 9}};
const double kAmounts[] = {0.05, 0.5, 1.0, 3.0};
const QRect kAreas[] = {QRect(), QRect(3, 2, 150, 20), QRect(-10, -10, 20, 300)};

INSTANTIATE_TEST_SUITE_P(SizesAmountsAreas, NoiseFastTest,
                         testing::Combine(testing::ValuesIn(kSizes), testing::ValuesIn(kAmounts),
                                          testing::ValuesIn(kAreas)));

class NoiseTest : public testing::TestWithParam<NoiseFunction> {};

// The grain depends on the position alone: filling part of an image gives its pixels the same
// grain as filling all of it, and the grain at full amount spans ±32 levels evenly, centred.
TEST_P(NoiseTest, GrainFollowsThePositionAndSpansTheAmount) {
    const NoiseFunction noise = GetParam();
    QImage whole(300, 200, QImage::Format_ARGB32_Premultiplied);
    whole.fill(0xFF808080u);
    QImage part = whole;
    noise(whole, whole.rect(), 1.0);
    noise(part, QRect(100, 50, 60, 70), 1.0);
    EXPECT_EQ(part.copy(100, 50, 60, 70), whole.copy(100, 50, 60, 70));

    int lowest = 255;
    int highest = 0;
    double sum = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            const int g = channel(pixel(whole, x, y), 8);
            ASSERT_EQ(g, channel(pixel(whole, x, y), 16)) << "grain is grey";
            lowest = std::min(lowest, g);
            highest = std::max(highest, g);
            sum += g;
        }
    }
    EXPECT_EQ(lowest, 128 - 32);
    EXPECT_GE(highest, 128 + 31);
    EXPECT_LE(highest, 128 + 32);
    EXPECT_NEAR(sum / (300 * 200), 128, 0.3);

    // The grain repeats every 256 pixels both ways, and only so far.
    QImage wide(600, 520, QImage::Format_ARGB32_Premultiplied);
    wide.fill(0xFF808080u);
    noise(wide, wide.rect(), 1.0);
    EXPECT_EQ(wide.copy(0, 0, 256, 256), wide.copy(256, 256, 256, 256));
    EXPECT_NE(wide.copy(0, 0, 256, 256), wide.copy(128, 0, 256, 256));
}

// No amount, a null image or another format leave everything as it was.
TEST_P(NoiseTest, NothingToDoLeavesTheImageAlone) {
    const NoiseFunction noise = GetParam();
    QImage image = tavelo::test::sentinelCanvas({40, 30});
    for (const double amount : {0.0, -1.0, std::nan("")}) {
        noise(image, image.rect(), amount);
        EXPECT_EQ(pixel(image, 5, 5), kSentinel) << amount;
    }
    QImage rgb(40, 30, QImage::Format_RGB32);
    rgb.fill(0xFF808080u);
    noise(rgb, rgb.rect(), 1);
    EXPECT_EQ(rgb.pixel(5, 5), 0xFF808080u);
    QImage null;
    noise(null, QRect(0, 0, 10, 10), 1);
}

INSTANTIATE_TEST_SUITE_P(Paths, NoiseTest, testing::Values(&addNoise, &addNoiseReference),
                         [](const testing::TestParamInfo<NoiseFunction>& info) {
                             return info.index == 0 ? "Fast" : "Reference";
                         });

}  // namespace
}  // namespace tavelo::raster
