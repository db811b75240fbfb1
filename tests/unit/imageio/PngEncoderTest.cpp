/*
 * Encodes generated images with encodePng into memory, reads them back with Qt's own PNG reader
 * and compares the pixels as straight-alpha ARGB32. The round-trip cases differ in size, pixel
 * format, transparency and content, and share one test body. Further tests compare the bytes
 * written under different thread limits and check the errors for a null image and for devices that
 * refuse the data. encodePng returns an optional message: no value means success.
 */
#include "imageio/PngEncoder.h"

#include <gtest/gtest.h>

#include "support/PixelAssertions.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>

namespace tavelo::imageio {
namespace {

QByteArray encodeOrFail(const QImage& image, const PngEncodeSettings& settings = {}) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const std::optional<QString> error = encodePng(image, buffer, settings);
    EXPECT_FALSE(error.has_value()) << error.value_or(QString()).toStdString();
    return bytes;
}

QImage decode(const QByteArray& png) {
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // Zero turns off Qt's limit on image memory, so a failed read points to the file and not to
    // the size of the image.
    reader.setAllocationLimit(0);
    QImage image = reader.read();
    EXPECT_FALSE(image.isNull()) << reader.errorString().toStdString();
    return image;
}

// Reports the first pixel where two straight-alpha images differ.
::testing::AssertionResult samePixels(const QImage& expected, const QImage& actual) {
    // Qt un-premultiplies the source here, and its result is the expected value, so the encoder
    // has to round just as Qt does.
    return tavelo::test::identicalPixels(expected.convertToFormat(QImage::Format_ARGB32),
                                         actual.convertToFormat(QImage::Format_ARGB32));
}

// Deterministic busy content, so that every filter has non-zero residuals to encode.
QRgb patternPixel(int x, int y) {
    // Unsigned arithmetic wraps on overflow, where int would be undefined. For x = 1, y = 0, h is
    // 2654435761 (0x9E3779B1) and bits 8 to 15 give green 0x79 = 121, with red 3 and blue 0.
    const unsigned h = static_cast<unsigned>(x) * 2654435761u ^ static_cast<unsigned>(y) * 40503u;
    return qRgb((x * 3 + y) & 255, (h >> 8) & 255, (y * 5) & 255);
}

QImage opaque(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            image.setPixel(x, y, patternPixel(x, y));
        }
    }
    return image;
}

// Every alpha value against every channel value it allows, so that un-premultiplying has to match
// Qt's rounding everywhere, including alpha 0 and 1.
QImage allPremultipliedPairs() {
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 256; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int a = 0; a < 256; ++a) {
            // Premultiplied channels may not exceed alpha. The minimum keeps red within it, the
            // modulo keeps green within 0 to a, and blue takes the rest. At y = 200 and a = 100
            // the pixel is red 100, green 1400 % 101 = 87, blue 0.
            const int c = std::min(y, a);
            row[a] = qRgba(c, (y * 7) % (a + 1), a - c, a);
        }
    }
    return image;
}

// Translucent premultiplied content of any size, odd alpha values included.
QImage translucent(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = patternPixel(x, y);
            const int a = (x * 37 + y * 11) % 256;
            // Division rounds down, so each channel stays at or below alpha. At (1, 0) alpha is 37
            // and green 121 becomes 121 * 37 / 255 = 17. At (0, 0) alpha is 0, which makes the
            // one-pixel case fully transparent.
            image.setPixel(x, y,
                           qRgba(qRed(p) * a / 255, qGreen(p) * a / 255, qBlue(p) * a / 255, a));
        }
    }
    return image;
}

struct RoundTripCase {
    const char* name;
    std::function<QImage()> make;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class PngRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Whether any pixel lets the background through; only then does the file need alpha.
bool anyTranslucent(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 255) {
                return true;
            }
        }
    }
    return false;
}

TEST_P(PngRoundTrip, DecodesToTheSameStraightPixels) {
    const QImage image = GetParam().make();
    const QImage decoded = decode(encodeOrFail(image));
    // Alpha must be present exactly when a pixel needs it: an opaque image held in a premultiplied
    // format has to come back without an alpha channel.
    EXPECT_EQ(decoded.hasAlphaChannel(), anyTranslucent(image));
    EXPECT_TRUE(samePixels(image, decoded));
}

INSTANTIATE_TEST_SUITE_P(
    Images, PngRoundTrip,
    ::testing::Values(
        RoundTripCase{"OpaqueRgb32", [] { return opaque(37, 23); }},
        RoundTripCase{"AllAlphaAndChannelPairs", allPremultipliedPairs},
        RoundTripCase{"OnePixel", [] { return translucent(1, 1); }},
        RoundTripCase{"OneColumn", [] { return translucent(1, 57); }},
        RoundTripCase{"WideTwoRows", [] { return translucent(3000, 2); }},
        RoundTripCase{"OddWidth", [] { return translucent(7, 5); }},
        // More threads than rows, and rows longer than a batch of conversion.
        RoundTripCase{"RowLongerThanASlice", [] { return translucent(70000, 3); }},
        // Several bands, each filtered on a thread of its own from the row above it.
        RoundTripCase{"ManySlices", [] { return translucent(640, 1500); }},
        RoundTripCase{"ManyOpaqueSlices", [] { return opaque(1000, 1200); }},
        // Flat background slices take runs, the others LZ77, in one stream; either may end it.
        RoundTripCase{"BackgroundThenContent",
                      [] {
                          QImage image = opaque(1000, 1200);
                          // Only the first 700 rows are flat; the 500 below keep the busy pattern,
                          // so the stream ends on content.
                          for (int y = 0; y < 700; ++y) {
                              std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)), 1000,
                                          qRgb(20, 30, 90));
                          }
                          return image;
                      }},
        RoundTripCase{"ContentThenBackground",
                      [] {
                          QImage image = opaque(1000, 1200);
                          for (int y = 500; y < 1200; ++y) {
                              std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)), 1000,
                                          qRgb(20, 30, 90));
                          }
                          return image;
                      }},
        RoundTripCase{
            "OpaquePremultiplied",
            [] { return opaque(300, 900).convertToFormat(QImage::Format_ARGB32_Premultiplied); }},
        // Opaque rows skip the un-premultiplying that translucent rows need, in the same band.
        RoundTripCase{"OpaqueAboveTranslucent",
                      [] {
                          QImage image = translucent(300, 900);
                          QImage top = opaque(300, 450);
                          for (int y = 0; y < 450; ++y) {
                              // Both formats take four bytes a pixel and the opaque rows already
                              // hold alpha 255, so the raw bytes are valid premultiplied pixels
                              // too.
                              std::memcpy(image.scanLine(y), top.constScanLine(y), 300 * 4);
                          }
                          return image;
                      }},
        RoundTripCase{"StraightArgb32",
                      [] { return translucent(33, 9).convertToFormat(QImage::Format_ARGB32); }},
        RoundTripCase{"OtherFormatWithAlpha",
                      [] {
                          return translucent(19, 4).convertToFormat(
                              QImage::Format_RGBA8888_Premultiplied);
                      }},
        RoundTripCase{"OtherFormatWithoutAlpha",
                      [] { return opaque(21, 6).convertToFormat(QImage::Format_RGB888); }}),
    [](const auto& info) { return std::string(info.param.name); });

PngEncodeSettings threads(int maxThreads) {
    PngEncodeSettings settings;
    settings.maxThreads = maxThreads;
    return settings;
}

TEST(PngEncoder, RoundTripsAcrossSlicesOnOneThread) {
    const QImage image = translucent(517, 1100);
    EXPECT_TRUE(samePixels(image, decode(encodeOrFail(image, threads(1)))));
}

// Equal bytes are a stricter demand than equal pixels: the thread limit must leave no trace in the
// file, with the single-threaded result as the baseline.
TEST(PngEncoder, WritesTheSameBytesWhateverTheThreadCount) {
    const QImage image = translucent(800, 1400);
    const QByteArray single = encodeOrFail(image, threads(1));
    EXPECT_EQ(encodeOrFail(image, threads(3)), single);
    EXPECT_EQ(encodeOrFail(image, threads(4)), single);
}

// The error must come before any output, so that a refused image leaves the device empty.
TEST(PngEncoder, RejectsANullImage) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(encodePng(QImage(), buffer).has_value());
    EXPECT_TRUE(bytes.isEmpty());
}

// The image itself is valid, so an error can only come from the device: first one open for reading
// only, then one never opened.
TEST(PngEncoder, ReportsADeviceThatCannotBeWritten) {
    QByteArray bytes;
    QBuffer readOnly(&bytes);
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_TRUE(encodePng(opaque(4, 4), readOnly).has_value());

    QBuffer closed(&bytes);
    EXPECT_TRUE(encodePng(opaque(4, 4), closed).has_value());
}

TEST(PngEncoder, ReportsAFullDisk) {
    // On Linux this device can be opened, but writes that reach it fail with a no-space error.
    QFile full("/dev/full");
    if (!full.open(QIODevice::WriteOnly)) {
        GTEST_SKIP() << "no /dev/full here";
    }
    // Small enough to sit in QFile's buffer until the final flush, which is what fails.
    const std::optional<QString> small = encodePng(opaque(4, 4), full);
    // Has to stop the test on failure, as the next line dereferences the optional.
    ASSERT_TRUE(small.has_value());
    EXPECT_FALSE(small->isEmpty());
    EXPECT_TRUE(encodePng(opaque(600, 600), full).has_value());
}

}  // namespace
}  // namespace tavelo::imageio
