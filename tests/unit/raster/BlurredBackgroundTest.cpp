/*
 * Holds the fast blurred background to a reference implementation and checks properties that both
 * must have. Seeded random and patterned images are stretched over a canvas and blurred, and the
 * results are compared channel by channel within a small tolerance. Further tests fix what the
 * comparison alone cannot show, since both paths could share an error: opaque edges, exact colours
 * without blur, drawing confined to an area, and a Gaussian that agrees with the formula.
 */
#include "raster/BlurredBackground.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tavelo::raster {
namespace {

// The fast path may differ from the reference by this many 8-bit steps per channel.
constexpr int kMaxDifference = 3;

// Packs a pixel as 0xAARRGGBB with its colours scaled by alpha. The division truncates, so no
// colour exceeds alpha: premul(100, 0, 255, 0) stores green as 255 * 100 / 255 = 100.
std::uint32_t premul(int a, int r, int g, int b) {
    return (std::uint32_t(a) << 24) | (std::uint32_t(r * a / 255) << 16) |
           (std::uint32_t(g * a / 255) << 8) | std::uint32_t(b * a / 255);
}

// A linear congruential generator whose modulus of 2^32 comes from unsigned wrap-around. A fixed
// seed gives the same sequence in each run, so a failure can be repeated.
struct Lcg {
    std::uint32_t state;
    int next(int n) {
        state = state * 1664525u + 1013904223u;
        // The lowest bits of such a generator repeat after short periods, so eight of them are
        // dropped before the remainder is taken. n must be positive.
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
    }
};

QImage randomImage(int w, int h, std::uint32_t seed) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    Lcg rng{seed};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // At least a quarter of the pixels are opaque; the rest spread over all alphas, so
            // strong jumps in coverage sit side by side.
            const int a = rng.next(4) == 0 ? 255 : rng.next(256);
            img.setPixel(x, y, premul(a, rng.next(256), rng.next(256), rng.next(256)));
        }
    }
    return img;
}

// A screenshot-like image with hard edges in every direction: a saturated checkerboard, one-pixel
// lines, text-like speckle, a translucent band and a transparent hole.
QImage sharpDetailImage(int w, int h) {
    // Later rules overwrite earlier ones, so their order shapes the picture. At 200 by 120 the
    // speckle fills x > 100, y > 60, the green band rows 41 to 59, and the hole columns 26 to 49
    // below row 60.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    Lcg rng{7};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t p =
                ((x / 6 + y / 6) % 2) ? premul(255, 250, 30, 10) : premul(255, 10, 40, 240);
            if (x % 17 == 0 || y % 13 == 0) {
                p = premul(255, 255, 255, 255);
            }
            if (x > w / 2 && y > h / 2) {
                p = rng.next(3) == 0 ? premul(255, 0, 0, 0) : premul(255, 255, 255, 255);
            }
            if (y > h / 3 && y < h / 2) {
                p = premul(100, 0, 255, 0);
            }
            if (x > w / 8 && x < w / 4 && y > h / 2) {
                p = 0;
            }
            img.setPixel(x, y, p);
        }
    }
    return img;
}

// A backdrop with opaque, translucent and transparent parts, so the composite is exercised.
QImage backdrop(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // At a width of 262, columns 0 to 86 are opaque, 87 to 173 have alpha 120 and the rest
            // are transparent.
            const int a = x < w / 3 ? 255 : (x < 2 * w / 3 ? 120 : 0);
            img.setPixel(x, y, premul(a, (x * 7) % 256, (y * 5) % 256, 128));
        }
    }
    return img;
}

// Counts from the low byte: 0 is blue, 1 green, 2 red and 3 alpha.
int channel(std::uint32_t p, int c) {
    return static_cast<int>((p >> (8 * c)) & 0xff);
}

struct Difference {
    int max = 0;
    QPoint at;
};

// Finds the largest difference in a channel and the first pixel, row by row, that shows it. The
// loops run over the size of a, so b must be at least as large. Equal images give 0.
Difference maxDifference(const QImage& a, const QImage& b) {
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            for (int c = 0; c < 4; ++c) {
                const int diff = std::abs(channel(a.pixel(x, y), c) - channel(b.pixel(x, y), c));
                if (diff > d.max) {
                    d = {diff, QPoint(x, y)};
                }
            }
        }
    }
    return d;
}

// A colour above its alpha is no valid premultiplied pixel and can overflow when it is blended.
// QImage::pixel returns the stored value for this format, so the check sees the raw channels.
bool validPremultiplied(const QImage& img) {
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const std::uint32_t p = img.pixel(x, y);
            if (channel(p, 0) > channel(p, 3) || channel(p, 1) > channel(p, 3) ||
                channel(p, 2) > channel(p, 3)) {
                return false;
            }
        }
    }
    return true;
}

struct StretchCase {
    std::string name;
    QImage src;
    QSize dst;
};

// Covers equal size, growth, uneven stretching and, in DetailShrunkAcross, 200 columns squeezed to
// 90 while 120 rows grow to 170.
std::vector<StretchCase> stretchCases() {
    return {
        {"OnePixel", randomImage(1, 1, 1), {5, 4}},
        {"ThreeByTwo", randomImage(3, 2, 2), {7, 5}},
        {"DetailSameSize", sharpDetailImage(200, 120), {200, 120}},
        {"DetailStretched", sharpDetailImage(200, 120), {262, 159}},
        {"NoiseWideStretch", randomImage(37, 23, 3), {150, 40}},
        {"DetailShrunkAcross", sharpDetailImage(200, 120), {90, 170}},
        {"ScreenshotCanvas", sharpDetailImage(320, 180), {419, 239}},
    };
}

class FastMatchesReference : public ::testing::TestWithParam<std::tuple<StretchCase, double>> {};

TEST_P(FastMatchesReference, WithinTolerance) {
    const auto& [c, sigma] = GetParam();
    QImage expected = backdrop(c.dst.width(), c.dst.height());
    // Both paths start from the same backdrop, so differences in how they blend over it count
    // towards the tolerance as well.
    QImage actual = expected.copy();

    ASSERT_TRUE(drawBlurredBackgroundReference(expected, expected.rect(), c.src, sigma));
    ASSERT_TRUE(drawBlurredBackground(actual, actual.rect(), c.src, sigma));

    const Difference d = maxDifference(expected, actual);
    // Puts the measured value in the test report, where a drift towards the limit shows before the
    // test fails.
    RecordProperty("maxDifference", d.max);
    EXPECT_LE(d.max, kMaxDifference) << "at " << d.at.x() << "," << d.at.y();
    EXPECT_TRUE(validPremultiplied(actual));
}

// Seven stretches times seven sigmas make 49 tests.
INSTANTIATE_TEST_SUITE_P(Stretches, FastMatchesReference,
                         ::testing::Combine(::testing::ValuesIn(stretchCases()),
                                            ::testing::Values(0.0, 0.5, 1.0, 2.5, 7.0, 15.0, 40.0)),
                         [](const auto& info) {
                             // Test names take only letters, digits and underscores, so sigma is
                             // written in tenths: 2.5 becomes Sigma25. Two sigmas that agree in
                             // their first decimal would collide.
                             const double sigma = std::get<1>(info.param);
                             return std::get<0>(info.param).name + "_Sigma" +
                                    std::to_string(static_cast<int>(sigma * 10));
                         });

QImage opaqueWhite(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(0xffffffffu);
    return img;
}

// The plain Gaussian fades along the edges, as the outside counts as transparent.
TEST(GaussianBlurReference, OpaqueImageFadesAlongItsEdges) {
    const QImage blurred = gaussianBlurReference(opaqueWhite(160, 100), 15);
    ASSERT_FALSE(blurred.isNull());
    const auto alpha = [&](int x, int y) { return qAlpha(blurred.pixel(x, y)); };

    // Half the kernel falls outside along an edge, three quarters at a corner.
    EXPECT_NEAR(alpha(0, 0), 255 / 4, 8);
    // The pixel itself lies inside the image, so slightly more than half the kernel is covered:
    // about 0.513 along an edge, which gives 131 instead of 127, and 67 instead of 63 at a corner.
    // The tolerance of 8 takes this in.
    EXPECT_NEAR(alpha(159, 99), 255 / 4, 8);
    EXPECT_NEAR(alpha(80, 0), 255 / 2, 8);
    EXPECT_NEAR(alpha(0, 50), 255 / 2, 8);
    // The centre is about 50 pixels, or 3.3 sigma, from the nearest edges. What falls outside is
    // less than half a step of alpha, so it rounds to 255.
    EXPECT_EQ(alpha(80, 50), 255);
    // White stays white: premultiplied colour equals alpha all the way through the fade.
    EXPECT_EQ(qRed(blurred.pixel(0, 0)), alpha(0, 0));
}

// Both implementations share this signature, so one test body can run on either.
struct BackgroundPath {
    std::string name;
    bool (*draw)(QImage&, const QRect&, const QImage&, double);
};

class OpaqueEdges : public ::testing::TestWithParam<BackgroundPath> {};

// A background drawn from an opaque screenshot is opaque to the canvas's edges and keeps the
// colours found there: no halo fading to transparent, no darkening towards the corners.
TEST_P(OpaqueEdges, OpaqueScreenshotGivesAnOpaqueBackgroundToItsEdges) {
    // Dark on the left, light on the right, stretched over a larger canvas.
    QImage src(160, 100, QImage::Format_ARGB32_Premultiplied);
    src.fill(premul(255, 250, 250, 250));
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 80; ++x) {
            src.setPixel(x, y, premul(255, 20, 30, 40));
        }
    }
    for (double sigma : {4.0, 15.0, 60.0}) {
        QImage dst(397, 211, QImage::Format_ARGB32_Premultiplied);
        // Starts transparent, so a pixel that is left out or only partly covered pulls minAlpha
        // below 255.
        dst.fill(0);
        ASSERT_TRUE(GetParam().draw(dst, dst.rect(), src, sigma));
        int minAlpha = 255;
        for (int y = 0; y < dst.height(); ++y) {
            for (int x = 0; x < dst.width(); ++x) {
                minAlpha = std::min(minAlpha, qAlpha(dst.pixel(x, y)));
            }
        }
        EXPECT_EQ(minAlpha, 255) << sigma;
        // The corners keep the colour of their side (exactly while the blur does not reach the
        // other half), and a corner is no darker than the middle of its edge.
        const int tolerance = sigma < 10 ? 1 : 45;
        EXPECT_NEAR(qRed(dst.pixel(0, 0)), 20, tolerance) << sigma;
        EXPECT_NEAR(qRed(dst.pixel(396, 210)), 250, tolerance) << sigma;
        // The source changes only from left to right, so a corner and the middle of its edge
        // should blur to the same colour. A fade from the top or bottom edge would set them apart.
        EXPECT_NEAR(qRed(dst.pixel(0, 105)), qRed(dst.pixel(0, 0)), 2) << sigma;
        EXPECT_NEAR(qRed(dst.pixel(396, 105)), qRed(dst.pixel(396, 210)), 2) << sigma;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, OpaqueEdges,
                         ::testing::Values(BackgroundPath{"Reference",
                                                          drawBlurredBackgroundReference},
                                           BackgroundPath{"Fast", drawBlurredBackground}),
                         [](const auto& info) { return info.param.name; });

struct UnblurredCase {
    std::string name;
    QImage src;
    QImage expected;  // what the source's pixels read as
};

std::vector<UnblurredCase> unblurredCases() {
    const QImage premultiplied = randomImage(23, 17, 11);
    QImage rgb32(23, 17, QImage::Format_RGB32);
    QImage rgb32Opaque(23, 17, QImage::Format_ARGB32_Premultiplied);
    Lcg rng{5};
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x < 23; ++x) {
            const std::uint32_t rgb = rng.next(1 << 24);
            // A stray alpha byte in RGB32 must not make the pixel translucent.
            rgb32.setPixel(x, y, rgb);
            // Written straight into the row, because setPixel stores an alpha of 255 for RGB32 and
            // the stray byte would never get there.
            reinterpret_cast<std::uint32_t*>(rgb32.scanLine(y))[x] = rgb | 0x40000000u;
            rgb32Opaque.setPixel(x, y, rgb | 0xff000000u);
        }
    }
    // Converting to straight alpha and back rounds, so the expected image below is made from the
    // straight one and not taken from the original.
    const QImage straight = premultiplied.convertToFormat(QImage::Format_ARGB32);
    return {
        {"Premultiplied", premultiplied, premultiplied},
        {"Rgb32ReadsOpaque", rgb32, rgb32Opaque},
        {"StraightAlphaConverted", straight,
         straight.convertToFormat(QImage::Format_ARGB32_Premultiplied)},
    };
}

// Each covered pixel of a premultiplied image in its straight colour at full opacity; fully
// transparent pixels stay transparent.
QImage opaqueColours(const QImage& premultiplied) {
    QImage out = premultiplied.copy();
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = out.pixel(x, y);
            const int a = qAlpha(p);
            // Undoes the premultiplication, rounding to nearest: colour 50 at alpha 100 gives (50
            // * 255 + 50) / 100 = 128. Alpha 0 is handled first, as it would divide by zero, and
            // the cap keeps a colour above its alpha from passing 255.
            out.setPixel(x, y,
                         a == 0 ? 0u
                                : qRgba(std::min(255, (qRed(p) * 255 + a / 2) / a),
                                        std::min(255, (qGreen(p) * 255 + a / 2) / a),
                                        std::min(255, (qBlue(p) * 255 + a / 2) / a), 255));
        }
    }
    return out;
}

class SigmaZero : public ::testing::TestWithParam<UnblurredCase> {};

TEST_P(SigmaZero, DrawsTheImageItself) {
    const UnblurredCase& c = GetParam();
    QImage fast(c.src.size(), QImage::Format_ARGB32_Premultiplied);
    // The canvas has to be transparent: where the source covers nothing the canvas stays visible,
    // and opaqueColours expects 0 there.
    fast.fill(0);
    QImage reference = fast.copy();
    ASSERT_TRUE(drawBlurredBackground(fast, fast.rect(), c.src, 0));
    ASSERT_TRUE(drawBlurredBackgroundReference(reference, reference.rect(), c.src, 0));

    // The background shows every covered pixel opaque, in its own colour.
    const QImage opaque = opaqueColours(c.expected);
    EXPECT_LE(maxDifference(fast, opaque).max, 1);
    EXPECT_LE(maxDifference(reference, opaque).max, 1);
    // The plain Gaussian does not make pixels opaque, so it is compared with the source's own
    // alpha. QImage's equality includes the format, so the result must be premultiplied too.
    EXPECT_EQ(gaussianBlurReference(c.src, 0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Formats, SigmaZero, ::testing::ValuesIn(unblurredCases()),
                         [](const auto& info) { return info.param.name; });

TEST(SigmaZero, StretchIsBilinearBetweenPixelCentres) {
    // Two pixels stretched to eight: dst x reads source x' = (x + 0.5)/4 − 0.5, so the outer two
    // pixels on each side clamp to the edge pixels and the middle ramps between the centres.
    QImage src(2, 1, QImage::Format_ARGB32_Premultiplied);
    src.setPixel(0, 0, premul(255, 0, 0, 0));
    src.setPixel(1, 0, premul(255, 255, 255, 255));
    // For x = 2 the source position is 2.5 / 4 - 0.5 = 0.125, which gives 0.125 * 255 = 32; x = 3
    // gives 0.375 and 96. At x = 1 the position is -0.125 and clamps to the black pixel.
    const int expectedRed[] = {0, 0, 32, 96, 159, 223, 255, 255};
    for (auto draw : {drawBlurredBackground, drawBlurredBackgroundReference}) {
        QImage dst(8, 3, QImage::Format_ARGB32_Premultiplied);
        dst.fill(0);
        ASSERT_TRUE(draw(dst, dst.rect(), src, 0));
        // The source has a single row, so the middle of the three canvas rows must show it
        // unchanged.
        for (int x = 0; x < 8; ++x) {
            EXPECT_NEAR(qRed(dst.pixel(x, 1)), expectedRed[x], 1) << "x=" << x;
            EXPECT_EQ(qAlpha(dst.pixel(x, 1)), 255);
        }
    }
}

struct AreaCase {
    std::string name;
    QRect area;
};

class AreaRestriction : public ::testing::TestWithParam<AreaCase> {};

TEST_P(AreaRestriction, TouchesOnlyTheAreaAndDrawsItAsTheFullImageWould) {
    const QImage src = sharpDetailImage(120, 80);
    // A translucent pixel with no colour above its alpha, so it is valid to blend over and an
    // overwritten pixel stands out.
    constexpr std::uint32_t kSentinel = 0x80402010u;
    for (auto draw : {drawBlurredBackground, drawBlurredBackgroundReference}) {
        QImage full(157, 105, QImage::Format_ARGB32_Premultiplied);
        full.fill(kSentinel);
        QImage part = full.copy();
        ASSERT_TRUE(draw(full, full.rect(), src, 15));
        // The area limits what is written, not where the image goes: the source is still stretched
        // over the whole canvas. The comparison is exact, so starting at another row or column may
        // not even change the rounding.
        ASSERT_TRUE(draw(part, GetParam().area, src, 15));

        // PartlyOutside, at -20,90 with 60 by 40 pixels, leaves columns 0 to 39 and rows 90 to 104
        // of the 157 by 105 canvas. For Empty and Outside nothing is left, yet the call must still
        // return true.
        const QRect clipped = GetParam().area.intersected(part.rect());
        for (int y = 0; y < part.height(); ++y) {
            for (int x = 0; x < part.width(); ++x) {
                const std::uint32_t want = clipped.contains(x, y) ? full.pixel(x, y) : kSentinel;
                ASSERT_EQ(part.pixel(x, y), want) << "x=" << x << " y=" << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Areas, AreaRestriction,
                         ::testing::Values(AreaCase{"Interior", {13, 7, 61, 33}},
                                           AreaCase{"OddWidthNearRightEdge", {150, 40, 7, 3}},
                                           AreaCase{"PartlyOutside", {-20, 90, 60, 40}},
                                           AreaCase{"OneRow", {0, 52, 157, 1}},
                                           AreaCase{"Empty", {30, 30, 0, 0}},
                                           AreaCase{"Outside", {200, 0, 10, 10}}),
                         [](const auto& info) { return info.param.name; });

TEST(BlurredBackground, BadInputDrawsNothing) {
    constexpr std::uint32_t kSentinel = 0x80402010u;
    QImage dst(10, 10, QImage::Format_ARGB32_Premultiplied);
    dst.fill(kSentinel);
    const QImage untouched = dst.copy();

    // An empty source is a failure, unlike an empty area, and it must leave the canvas as it was.
    EXPECT_FALSE(drawBlurredBackground(dst, dst.rect(), QImage(), 15));
    EXPECT_FALSE(drawBlurredBackgroundReference(dst, dst.rect(), QImage(), 15));
    EXPECT_EQ(dst, untouched);
    EXPECT_TRUE(gaussianBlurReference(QImage(), 15).isNull());

    QImage nullDst;
    EXPECT_FALSE(drawBlurredBackground(nullDst, QRect(0, 0, 10, 10), opaqueWhite(4, 4), 15));
    // The pixels are blended as premultiplied values, so a canvas with straight alpha is refused.
    QImage straightDst(10, 10, QImage::Format_ARGB32);
    EXPECT_FALSE(drawBlurredBackground(straightDst, straightDst.rect(), opaqueWhite(4, 4), 15));
}

TEST(BlurredBackground, NonFiniteOrHugeSigmaIsHandled) {
    const QImage src = sharpDetailImage(40, 30);
    // Which picture comes out is left open; the call has to succeed and leave valid pixels for
    // NaN, negative, enormous and infinite sigmas alike.
    for (double sigma : {std::nan(""), -3.0, 1e300, std::numeric_limits<double>::infinity()}) {
        QImage dst(50, 40, QImage::Format_ARGB32_Premultiplied);
        dst.fill(0);
        EXPECT_TRUE(drawBlurredBackground(dst, dst.rect(), src, sigma)) << sigma;
        EXPECT_TRUE(validPremultiplied(dst)) << sigma;
    }
}

TEST(GaussianBlurReference, SinglePixelSpreadsAsANormalisedSymmetricGaussian) {
    // With the dot ten pixels from each edge, the kernel fades to nothing well inside the image
    // and loses no weight at the border.
    constexpr int kSize = 21;
    constexpr int kCentre = 10;
    constexpr double kSigma = 1.2;
    QImage src(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    src.fill(0);
    src.setPixel(kCentre, kCentre, 0xffffffffu);
    const QImage blurred = gaussianBlurReference(src, kSigma);
    ASSERT_EQ(blurred.size(), src.size());

    // The sum of the one-dimensional kernel, about 3.008 here. Weights beyond five pixels are
    // below 0.00001 and do not matter.
    double norm = 0;
    for (int t = -5; t <= 5; ++t) {
        norm += std::exp(-t * t / (2 * kSigma * kSigma));
    }
    double sum = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int a = qAlpha(blurred.pixel(x, y));
            sum += a;
            const int dx = x - kCentre;
            const int dy = y - kCentre;
            // The two-dimensional kernel is the product of two one-dimensional ones, hence the
            // squared norm. The centre comes to 255 / 9.05 = 28.2, stored as 28.
            const double expected =
                255 * std::exp(-(dx * dx + dy * dy) / (2 * kSigma * kSigma)) / (norm * norm);
            // Half a step is what a single rounding to nearest can cost, so there is no room for
            // rounding between a horizontal and a vertical pass as well.
            ASSERT_NEAR(a, expected, 0.5 + 1e-3) << dx << "," << dy;
            // Mirroring, a half turn and swapping the axes must give identical pixels, which would
            // reveal a kernel that is off centre or passes that treat rows and columns
            // differently.
            ASSERT_EQ(blurred.pixel(x, y), blurred.pixel(kSize - 1 - x, y));
            ASSERT_EQ(blurred.pixel(x, y), blurred.pixel(kSize - 1 - x, kSize - 1 - y));
            ASSERT_EQ(blurred.pixel(x, y), blurred.pixel(y, x));
        }
    }
    // Rounding loses the faint tail pixels; the rest of the mass is all there.
    EXPECT_NEAR(sum / 255, 1.0, 0.02);
}

}  // namespace
}  // namespace tavelo::raster
