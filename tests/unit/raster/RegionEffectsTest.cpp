#include "raster/RegionEffects.h"

#include <gtest/gtest.h>

#include "support/RasterTestPixels.h"

#include <QImage>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace tavelo::raster {
namespace {

using tavelo::test::channel;
using tavelo::test::channelDifference;
using tavelo::test::pixel;

// Pixelation sums integers on both paths.
constexpr int kMaxPixelationDifference = 0;
// The fast blur keeps running sums in float, the reference sums each window afresh in double; a
// value within a hair of a half step may round either way.
constexpr int kMaxBlurDifference = 1;

using Effect = QImage (*)(const QImage&, const QRect&, double);

struct Lcg {
    std::uint32_t state;
    std::uint32_t next(std::uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    }
};

std::uint32_t premultiplied(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r * a / 255 << 16) | (g * a / 255 << 8) | (b * a / 255);
}

// Screen-like detail: a checkerboard, one-pixel lines and speckle. Premultiplied, it also has a
// translucent band, a transparent hole and translucent white, whose colour equals its alpha, so a
// rounded colour a step above its alpha would show.
QImage detailImage(QSize size, QImage::Format format) {
    QImage image(size, format);
    Lcg rng{11};
    const bool opaque = format == QImage::Format_RGB32;
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            std::uint32_t p = ((x / 5 + y / 4) % 2) ? 0xFFF01E0Au : 0xFF0A28F0u;
            if (x % 11 == 0 || y % 7 == 3) {
                p = 0xFFFFFFFFu;
            }
            if (x > size.width() / 2 && y > size.height() / 2) {
                p = 0xFF000000u | (rng.next(256) << 16) | (rng.next(256) << 8) | rng.next(256);
            }
            if (!opaque && y % 9 < 3) {
                p = premultiplied(rng.next(256), rng.next(256), rng.next(256), rng.next(256));
            }
            if (!opaque && x % 13 < 2) {
                p = premultiplied(90 + rng.next(100), 255, 255, 255);
            }
            if (!opaque && x > size.width() / 6 && x < size.width() / 3 && y < size.height() / 3) {
                p = 0;
            }
            line[x] = p;
        }
    }
    return image;
}

// Random translucent pixels whose red, and every other time green, equals their alpha, now and
// then a step below. Float error in a blur can then round a colour a step above its alpha; with
// seed 1529 at 48 by 32 and sigma 2 it does, at one pixel, unless the result is clamped.
QImage colourAtAlpha(QSize size, QImage::Format format) {
    QImage image(size, format);
    Lcg rng{1529};
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const std::uint32_t a = rng.next(256);
            const std::uint32_t c = rng.next(50) != 0 || a == 0 ? a : a - 1;
            const std::uint32_t g = rng.next(2) != 0 ? c : 0;
            line[x] = (a << 24) | (c << 16) | (g << 8) | rng.next(a + 1);
        }
    }
    return image;
}

QImage sampleScreenshot(QImage::Format format) {
    const QImage image(QStringLiteral(TAVELO_RESOURCES_DIR "/sample-screenshot.png"));
    return image.convertToFormat(format);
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

bool colourWithinAlpha(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const std::uint32_t p = pixel(image, x, y);
            if (channel(p, 16) > channel(p, 24) || channel(p, 8) > channel(p, 24) ||
                channel(p, 0) > channel(p, 24)) {
                return false;
            }
        }
    }
    return true;
}

// ---- fast paths against the references -------------------------------------------------------

enum class Picture { detail, colourAtAlpha, sample };

struct RegionCase {
    const char* name;
    QSize source;  // not used for the sample screenshot
    QRect area;
    double block;
    double sigma;
    Picture picture = Picture::detail;
};

void PrintTo(const RegionCase& c, std::ostream* os) {
    *os << c.name;
}

const RegionCase kCases[] = {
    {"Inside", {120, 90}, {30, 20, 41, 33}, 14, 3},
    // The blur's reach (36) runs off the top and left.
    {"TouchingTopLeft", {120, 90}, {0, 0, 50, 40}, 6.5, 12},
    {"PartlyOutsideBottomRight", {120, 90}, {90, 70, 100, 100}, 7, 5},
    {"BeyondEverySide", {120, 90}, {-10, -10, 200, 200}, 14, 2},
    {"OnePixelSource", {1, 1}, {0, 0, 1, 1}, 14, 12},
    {"OnePixelColumn", {7, 53}, {3, 0, 1, 53}, 2.5, 4},
    {"OddSizes", {37, 23}, {5, 3, 27, 17}, 4.4, 1.9},
    {"BlockLargerThanArea", {120, 90}, {40, 30, 9, 5}, 40, 20},
    {"TinySigma", {120, 90}, {20, 15, 61, 47}, 3, 0.01},
    // A radius well beyond the source's sides, so the clamped edges count many times over.
    {"RadiusBeyondTheSource", {40, 30}, {5, 5, 30, 20}, 1000, 100},
    {"ColourAtAlpha", {48, 32}, {0, 0, 48, 32}, 3, 2, Picture::colourAtAlpha},
    {"SampleScreenshot", {}, {590, 310, 260, 170}, 14, 12, Picture::sample},
};

class RegionEffectsMatchReference
    : public testing::TestWithParam<std::tuple<QImage::Format, RegionCase>> {
protected:
    QImage source() const {
        const auto& [format, c] = GetParam();
        switch (c.picture) {
            case Picture::colourAtAlpha:
                return colourAtAlpha(c.source, format);
            case Picture::sample:
                return sampleScreenshot(format);
            case Picture::detail:
                break;
        }
        return detailImage(c.source, format);
    }

    // Both results have the visible part of the area's size and the source's format, keep
    // premultiplied colours within their alpha, and differ by at most `tolerance`.
    void expectClose(const QImage& src, const QImage& fast, const QImage& reference,
                     int tolerance) const {
        const auto& [format, c] = GetParam();
        const QSize size = (c.area & src.rect()).size();
        for (const QImage* image : {&fast, &reference}) {
            ASSERT_EQ(image->size(), size);
            ASSERT_EQ(image->format(), format);
            if (format == QImage::Format_ARGB32_Premultiplied) {
                EXPECT_TRUE(colourWithinAlpha(*image)) << (image == &fast ? "fast" : "reference");
            }
        }
        const Difference d = maxDifference(fast, reference);
        EXPECT_LE(d.value, tolerance)
            << "at (" << d.where.x() << ", " << d.where.y() << ") fast " << std::hex
            << pixel(fast, d.where.x(), d.where.y()) << " reference "
            << pixel(reference, d.where.x(), d.where.y());
    }
};

TEST_P(RegionEffectsMatchReference, Pixelation) {
    const RegionCase& c = std::get<1>(GetParam());
    const QImage src = source();
    expectClose(src, pixelatedRegion(src, c.area, c.block),
                pixelatedRegionReference(src, c.area, c.block), kMaxPixelationDifference);
}

TEST_P(RegionEffectsMatchReference, Blur) {
    const RegionCase& c = std::get<1>(GetParam());
    const QImage src = source();
    expectClose(src, blurredRegion(src, c.area, c.sigma),
                blurredRegionReference(src, c.area, c.sigma), kMaxBlurDifference);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegionEffectsMatchReference,
    testing::Combine(testing::Values(QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied),
                     testing::ValuesIn(kCases)),
    [](const testing::TestParamInfo<RegionEffectsMatchReference::ParamType>& info) {
        // No structured binding here: its comma would split the macro's arguments.
        const bool rgb32 = std::get<0>(info.param) == QImage::Format_RGB32;
        return std::string(std::get<1>(info.param).name) + (rgb32 ? "_Rgb32" : "_Premultiplied");
    });

// ---- what both paths of each effect must do --------------------------------------------------

struct Paths {
    const char* name;
    Effect pixelated;
    Effect blurred;
};

void PrintTo(const Paths& paths, std::ostream* os) {
    *os << paths.name;
}

class RegionEffectPaths : public testing::TestWithParam<Paths> {};

// A 21-pixel run with block 14 makes two blocks, split at round(10.5) = 11; a 20-pixel run makes
// one, not a block of 14 and a thin one of 6; a block below 1 copies the pixels.
TEST_P(RegionEffectPaths, PixelationSplitsEvenlyAndRoundsTheMean) {
    QImage ramp(21, 2, QImage::Format_RGB32);
    for (int x = 0; x < 21; ++x) {
        // Green 10·x; blue alternates 0 and 1 on the first row, so a pair averages to a half.
        ramp.setPixel(x, 0, 0xFF000000u | std::uint32_t(10 * x) << 8 | std::uint32_t(x % 2));
        ramp.setPixel(x, 1, 0xFF000000u | std::uint32_t(10 * x) << 8);
    }
    struct Case {
        QRect area;
        double block;
        std::vector<std::uint32_t> firstRow;
    };
    const auto run = [](int length, std::uint32_t value) {
        return std::vector<std::uint32_t>(length, value);
    };
    const auto join = [](std::vector<std::uint32_t> a, const std::vector<std::uint32_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        // Green means 50 and 155; blue 5/22 and 5/20 round to 0.
        {{0, 0, 21, 2}, 14, join(run(11, 0xFF003200u), run(10, 0xFF009B00u))},
        {{0, 0, 20, 2}, 14, run(20, 0xFF005F00u)},
        // Blue (0 + 1) / 2 rounds up to 1; green (0 + 10) / 2 = 5.
        {{0, 0, 2, 1}, 2, run(2, 0xFF000501u)},
        {{3, 0, 3, 1}, 0.5, {0xFF001E01u, 0xFF002800u, 0xFF003201u}},
    };
    for (const Case& c : cases) {
        const QImage out = GetParam().pixelated(ramp, c.area, c.block);
        ASSERT_EQ(out.size(), c.area.size()) << c.area.width() << " by " << c.block;
        for (int x = 0; x < out.width(); ++x) {
            EXPECT_EQ(pixel(out, x, 0), c.firstRow[x])
                << "x " << x << " of " << c.area.width() << " by " << c.block;
        }
    }
}

// Three box passes of radius 1 spread a single pixel by the weights (1 3 6 7 6 3 1) / 27 along
// each axis; a blur with any other radius, number of passes or normalisation misses them.
TEST_P(RegionEffectPaths, BlurSpreadsAPixelByThreeBoxPasses) {
    constexpr int kWeights[] = {1, 3, 6, 7, 6, 3, 1};
    QImage image(31, 31, QImage::Format_RGB32);
    image.fill(0xFF000000u);
    image.setPixel(15, 15, 0xFFFF0000u);
    // sigma 1 gives radius round(sqrt(5) / 2) = 1.
    const QImage out = GetParam().blurred(image, QRect(5, 5, 21, 21), 1.0);
    ASSERT_EQ(out.size(), QSize(21, 21));
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 21; ++x) {
            const int dx = x + 5 - 15;
            const int dy = y + 5 - 15;
            const int weight =
                std::abs(dx) <= 3 && std::abs(dy) <= 3 ? kWeights[dx + 3] * kWeights[dy + 3] : 0;
            const auto red = std::uint32_t(std::lround(255.0 * weight / (27 * 27)));
            ASSERT_EQ(pixel(out, x, y), 0xFF000000u | red << 16) << "at " << dx << ", " << dy;
        }
    }
}

// A flat colour stays exactly that colour up to the source's edges, whatever the radius.
TEST_P(RegionEffectPaths, BlurKeepsAFlatColour) {
    QImage image(50, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(0x80402010u);
    for (const double sigma : {0.0, 0.7, 6.0, 30.0}) {
        const QImage out = GetParam().blurred(image, QRect(-5, 30, 60, 20), sigma);
        ASSERT_EQ(out.size(), QSize(50, 10));
        for (int y = 0; y < out.height(); ++y) {
            for (int x = 0; x < out.width(); ++x) {
                ASSERT_EQ(pixel(out, x, y), 0x80402010u) << x << ", " << y << " sigma " << sigma;
            }
        }
    }
}

// The blur reads 3·r pixels around the area, r = 3 for sigma 3: a white line that far from it
// shows at its edge; one a pixel further leaves it black.
TEST_P(RegionEffectPaths, BlurReadsThreeRadiiAroundTheArea) {
    const QRect area(80, 30, 40, 40);
    struct Line {
        const char* side;
        QRect within;  // 9 pixels off the area
        QRect beyond;  // 10 pixels off
    };
    const Line lines[] = {
        {"left", {71, 0, 1, 100}, {70, 0, 1, 100}},
        {"right", {128, 0, 1, 100}, {129, 0, 1, 100}},
        {"top", {0, 21, 200, 1}, {0, 20, 200, 1}},
        {"bottom", {0, 78, 200, 1}, {0, 79, 200, 1}},
    };
    QImage black(200, 100, QImage::Format_RGB32);
    black.fill(0xFF000000u);
    for (const Line& line : lines) {
        for (const bool within : {true, false}) {
            QImage image = black.copy();
            const QRect white = within ? line.within : line.beyond;
            for (int y = white.top(); y <= white.bottom(); ++y) {
                for (int x = white.left(); x <= white.right(); ++x) {
                    image.setPixel(x, y, 0xFFFFFFFFu);
                }
            }
            const QImage out = GetParam().blurred(image, area, 3.0);
            ASSERT_FALSE(out.isNull());
            int brightest = 0;
            for (int y = 0; y < out.height(); ++y) {
                for (int x = 0; x < out.width(); ++x) {
                    brightest = std::max(brightest, channel(pixel(out, x, y), 16));
                }
            }
            if (within) {
                EXPECT_GT(brightest, 0) << line.side;
            } else {
                EXPECT_EQ(brightest, 0) << line.side;
            }
        }
    }
}

// Nothing to show or nothing readable gives a null image; a huge or infinite sigma is capped and
// still blurs.
TEST_P(RegionEffectPaths, BadInputGivesANullImage) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(0xFF336699u);
    const QImage rgb888 = image.convertToFormat(QImage::Format_RGB888);
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8);
    const QImage null;
    struct Case {
        const char* name;
        const QImage& source;
        QRect area;
        double amount;
    };
    const Case cases[] = {
        {"null area", image, QRect(), 5},
        {"zero width", image, QRect(10, 10, 0, 5), 5},
        {"outside", image, QRect(40, 0, 10, 10), 5},
        {"before the origin", image, QRect(-20, -20, 20, 20), 5},
        {"null source", null, QRect(0, 0, 10, 10), 5},
        {"24-bit source", rgb888, QRect(0, 0, 10, 10), 5},
        {"indexed source", indexed, QRect(0, 0, 10, 10), 5},
        {"NaN", image, QRect(0, 0, 10, 10), nan},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(GetParam().pixelated(c.source, c.area, c.amount).isNull()) << c.name;
        EXPECT_TRUE(GetParam().blurred(c.source, c.area, c.amount).isNull()) << c.name;
    }
    for (const double sigma : {1e300, inf, -inf}) {
        const QImage out = GetParam().blurred(image, QRect(5, 5, 10, 10), sigma);
        ASSERT_EQ(out.size(), QSize(10, 10)) << sigma;
        EXPECT_EQ(out.pixel(3, 3), 0xFF336699u) << sigma;
    }
    for (const double block : {1e300, inf, -inf, 0.0}) {
        EXPECT_EQ(GetParam().pixelated(image, QRect(5, 5, 10, 10), block).size(), QSize(10, 10))
            << block;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Both, RegionEffectPaths,
    testing::Values(Paths{"Fast", &pixelatedRegion, &blurredRegion},
                    Paths{"Reference", &pixelatedRegionReference, &blurredRegionReference}),
    [](const testing::TestParamInfo<Paths>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavelo::raster
