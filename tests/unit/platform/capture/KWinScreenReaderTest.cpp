// The decoding of KWin's raw screenshots: formats, strides, and answers that do not fit.
#include "platform/capture/KWinScreenReader.h"

#include <gtest/gtest.h>

namespace tavelo::platform {
namespace {

// A 3 × 2 picture: red, green, blue over white, black, grey.
const QRgb pixels[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                           {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(128, 128, 128)}};

// The bytes KWin would write for that picture in `format`, each row padded to `stride` with a
// byte that shows up if the padding were read as pixels.
QByteArray rawBytes(QImage::Format format, int stride) {
    QImage image(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            image.setPixel(x, y, pixels[y][x]);
        }
    }
    image = image.convertToFormat(format);
    QByteArray bytes;
    for (int y = 0; y < 2; ++y) {
        QByteArray row(reinterpret_cast<const char*>(image.constScanLine(y)),
                       image.bytesPerLine() < stride ? image.bytesPerLine() : stride);
        row.append(stride - row.size(), char(0x5A));
        bytes += row;
    }
    return bytes;
}

QVariantMap results(QImage::Format format, int stride, int width = 3, int height = 2) {
    return {
        {QStringLiteral("type"), QStringLiteral("raw")}, {QStringLiteral("width"), uint(width)},
        {QStringLiteral("height"), uint(height)},        {QStringLiteral("stride"), uint(stride)},
        {QStringLiteral("format"), uint(format)},        {QStringLiteral("scale"), 2.0}};
}

TEST(KWinScreenReaderDecode, readsEachFormatKWinWritesWithItsStride) {
    const struct {
        QImage::Format format;
        int stride;
    } cases[] = {
        {QImage::Format_ARGB32_Premultiplied, 12},  // KWin's usual: rows without padding
        {QImage::Format_ARGB32_Premultiplied, 16},  // rows padded
        {QImage::Format_RGB32, 12},
        {QImage::Format_RGBA8888_Premultiplied, 20},
        {QImage::Format_RGBX8888, 12},
        {QImage::Format_RGB888, 12},  // 9 bytes of pixels in a 12-byte row
    };
    for (const auto& c : cases) {
        const QImage image =
            KWinScreenReader::decode(results(c.format, c.stride), rawBytes(c.format, c.stride));
        ASSERT_FALSE(image.isNull()) << int(c.format) << " stride " << c.stride;
        EXPECT_EQ(image.size(), QSize(3, 2));
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                EXPECT_EQ(image.pixel(x, y), pixels[y][x])
                    << int(c.format) << " stride " << c.stride << " at " << x << "," << y;
            }
        }
    }
}

TEST(KWinScreenReaderDecode, anAnswerThatDoesNotFitItsBytesIsNoPicture) {
    const QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    const QByteArray bytes = rawBytes(format, 12);
    QVariantMap notRaw = results(format, 12);
    notRaw[QStringLiteral("type")] = QStringLiteral("png");
    QVariantMap badFormat = results(format, 12);
    badFormat[QStringLiteral("format")] = 9999u;
    const struct {
        const char* what;
        QVariantMap results;
        QByteArray bytes;
    } cases[] = {
        {"fewer bytes than the rows", results(format, 12), bytes.left(bytes.size() - 1)},
        {"a stride shorter than a row", results(format, 8), bytes},
        {"no size", results(format, 12, 0, 0), bytes},
        {"an absurd size", results(format, 12, 100000, 2), bytes},
        {"not raw pixels", notRaw, bytes},
        {"an unknown format", badFormat, bytes},
        {"nothing at all", QVariantMap(), QByteArray()},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(KWinScreenReader::decode(c.results, c.bytes).isNull()) << c.what;
    }
}

}  // namespace
}  // namespace tavelo::platform
