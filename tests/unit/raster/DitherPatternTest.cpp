#include "raster/DitherPattern.h"

#include <gtest/gtest.h>

#include "raster/LinearGradient.h"
#include "raster/MeshGradient.h"
#include "support/RasterTestPixels.h"

#include <QImage>

#include <algorithm>
#include <functional>
#include <iostream>
#include <ostream>
#include <set>
#include <string>

namespace tavelo::raster {
namespace {

using tavelo::test::channel;
using tavelo::test::pixel;
using tavelo::test::sentinelCanvas;

// ---- the pattern -----------------------------------------------------------------------------

// Any 64 consecutive coordinates, negative ones too, hold each threshold exactly once, and the
// doubled line repeats the period.
TEST(DitherPatternTest, EveryPeriodHoldsEveryThresholdOnce) {
    for (const int from : {-200, -64, -1, 0, 5, 63, 1000}) {
        std::set<int> seen;
        for (int k = from; k < from + kDitherPeriod; ++k) {
            seen.insert(lineDitherThreshold(k));
        }
        EXPECT_EQ(seen.size(), 64u) << "from " << from;
        EXPECT_EQ(*seen.rbegin(), 63);
    }
    for (int k = 0; k < 2 * kDitherPeriod; ++k) {
        ASSERT_EQ(ditherLine()[k], lineDitherThreshold(k));
    }
}

// ---- no banding ------------------------------------------------------------------------------

struct SlowGradient {
    const char* name;
    std::function<void(QImage&, bool dithered)> fill;
};

void PrintTo(const SlowGradient& g, std::ostream* os) {
    *os << g.name;
}

// Grey from 40 % to 42 %: five levels over 2,000 pixels, so undithered each level is a flat band
// about 400 pixels wide.
constexpr Rgba kFrom{0.40f, 0.40f, 0.40f, 1};
constexpr Rgba kTo{0.42f, 0.42f, 0.42f, 1};
constexpr Rgba kMiddle{0.41f, 0.41f, 0.41f, 1};

void linear(QImage& image, bool dithered, bool reference, double angle = 0) {
    const LinearGradient g{kFrom, kTo, angle, dithered};
    (reference ? fillLinearGradientReference : fillLinearGradient)(image, image.rect(), g);
}

void mesh(QImage& image, bool dithered, bool reference) {
    MeshGradient m;
    for (int k = 0; k < 9; ++k) {
        m.colors[k] = k % 3 == 0 ? kFrom : (k % 3 == 1 ? kMiddle : kTo);
    }
    m.dithered = dithered;
    (reference ? fillMeshGradientReference : fillMeshGradient)(image, image.rect(), m);
}

const SlowGradient kSlowGradients[] = {
    {"LinearFast", [](QImage& i, bool d) { linear(i, d, false); }},
    {"LinearReference", [](QImage& i, bool d) { linear(i, d, true); }},
    // At an angle the fast path copies shifted rows; they must stay dithered.
    {"LinearAngledFast", [](QImage& i, bool d) { linear(i, d, false, 3); }},
    {"LinearAngledReference", [](QImage& i, bool d) { linear(i, d, true, 3); }},
    {"MeshFast", [](QImage& i, bool d) { mesh(i, d, false); }},
    {"MeshReference", [](QImage& i, bool d) { mesh(i, d, true); }},
};

// The longest run of equal green values along any row.
int longestRun(const QImage& image) {
    int longest = 0;
    for (int y = 0; y < image.height(); ++y) {
        int run = 1;
        for (int x = 1; x < image.width(); ++x) {
            run =
                channel(pixel(image, x, y), 8) == channel(pixel(image, x - 1, y), 8) ? run + 1 : 1;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

class DitheringTest : public testing::TestWithParam<SlowGradient> {};

// Rounded to the nearest level, a slow gradient is a staircase of wide flat bands; dithered, no
// row holds a flat run much longer than the pattern's period.
TEST_P(DitheringTest, SlowGradientHasNoLongRunsOfOneLevel) {
    QImage plain = sentinelCanvas({2000, 64});
    QImage dithered = sentinelCanvas({2000, 64});
    GetParam().fill(plain, false);
    GetParam().fill(dithered, true);
    const int before = longestRun(plain);
    const int after = longestRun(dithered);
    RecordProperty("longestRunPlain", before);
    RecordProperty("longestRunDithered", after);
    std::cout << GetParam().name << ": longest run " << before << " px plain, " << after
              << " px dithered\n";
    EXPECT_GE(before, 300);
    EXPECT_LE(after, 2 * kDitherPeriod);
}

// Dithering moves no colour: over each 64-pixel tile the mean stays on the exact value, within
// a twentieth of a level, where rounding to the nearest level is off by up to half a level.
TEST_P(DitheringTest, KeepsTheMeanOfEachTile) {
    QImage dithered = sentinelCanvas({2000, 64});
    GetParam().fill(dithered, true);
    for (int x0 = 0; x0 + 64 <= 2000; x0 += 64) {
        double sum = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = x0; x < x0 + 64; ++x) {
                sum += channel(pixel(dithered, x, y), 8);
            }
        }
        // Linear in x within the tile for the linear gradient; the mesh's cubic is near enough
        // linear over 64 of 2,000 pixels to count as such.
        const double centre = (x0 + 32.0) / 2000;
        const double exact = (0.40 + 0.02 * centre) * 255;
        EXPECT_NEAR(sum / (64 * 64), exact, 0.05 + (GetParam().name[0] == 'M' ? 0.05 : 0))
            << "tile at x = " << x0;
    }
}

INSTANTIATE_TEST_SUITE_P(FastAndReference, DitheringTest, testing::ValuesIn(kSlowGradients),
                         [](const testing::TestParamInfo<SlowGradient>& info) {
                             return std::string(info.param.name);
                         });

// An axis-aligned dithered gradient is dithered along its axis only: a line across the axis is
// one colour, as undithered, which is what keeps its PNG files as small as the plain gradient's.
TEST(DitheringAlongTheAxisTest, LinesAcrossTheAxisAreOneColour) {
    const struct {
        double angle;
        bool rows;  // rows (vertical axis) or columns (horizontal axis) are one colour
    } cases[] = {{90, true}, {270, true}, {0, false}, {180, false}};
    for (const auto& c : cases) {
        for (const auto fill : {&fillLinearGradient, &fillLinearGradientReference}) {
            QImage image = sentinelCanvas({301, 257});
            fill(image, image.rect(), LinearGradient{kFrom, kTo, c.angle, true});
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const std::uint32_t first = c.rows ? pixel(image, 0, y) : pixel(image, x, 0);
                    ASSERT_EQ(pixel(image, x, y), first)
                        << "angle " << c.angle << ", pixel (" << x << ", " << y << ")";
                }
            }
        }
    }
}

// A translucent dithered gradient stays valid premultiplied data: one threshold for all four
// channels of a pixel never lifts a colour above its alpha.
TEST(DitheringValidityTest, ChannelsStayWithinAlpha) {
    const LinearGradient g{{1, 0.9f, 0.95f, 0.3f}, {0.98f, 1, 0.9f, 0.31f}, 37, true};
    for (const auto fill : {&fillLinearGradient, &fillLinearGradientReference}) {
        QImage image = sentinelCanvas({300, 200});
        fill(image, image.rect(), g);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 300; ++x) {
                const std::uint32_t p = pixel(image, x, y);
                ASSERT_LE(std::max({channel(p, 16), channel(p, 8), channel(p, 0)}), channel(p, 24))
                    << "pixel (" << x << ", " << y << ")";
            }
        }
    }
}

}  // namespace
}  // namespace tavelo::raster
