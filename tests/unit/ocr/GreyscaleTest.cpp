#include "ocr/Greyscale.h"

#include <gtest/gtest.h>

using tavelo::ocr::Greyscale;

namespace {

// One row of the colours below, in `format`.
QImage swatches(const std::vector<QColor>& colours, QImage::Format format) {
    QImage image(int(colours.size()), 1, QImage::Format_ARGB32);
    for (int x = 0; x < int(colours.size()); ++x) {
        image.setPixelColor(x, 0, colours[std::size_t(x)]);
    }
    return image.convertToFormat(format);
}

// Luma weights of about 0.34, 0.5 and 0.16 for red, green and blue, as qGray() has them; the
// same levels whatever format the capture comes in, and the colour as it shows where it is
// translucent.
TEST(Greyscale, givesTheLumaOfEachPixelWhateverTheFormat) {
    const std::vector<QColor> colours = {Qt::white,
                                         Qt::black,
                                         Qt::red,
                                         Qt::green,
                                         Qt::blue,
                                         QColor(0x1D, 0x1D, 0x1F),
                                         QColor(0xF2, 0xF2, 0xF7)};
    const std::vector<int> expected = {255, 0, 87, 127, 39, 29, 242};
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
          QImage::Format_RGB888, QImage::Format_RGBA8888, QImage::Format_RGBA64}) {
        const QImage grey = Greyscale::of(swatches(colours, format));
        ASSERT_EQ(grey.format(), QImage::Format_Grayscale8) << format;
        for (int x = 0; x < int(colours.size()); ++x) {
            EXPECT_NEAR(grey.constScanLine(0)[x], expected[std::size_t(x)], 1)
                << "format " << format << " colour " << x;
        }
    }
    const QImage translucent =
        swatches({QColor(255, 255, 255, 128)}, QImage::Format_ARGB32_Premultiplied);
    EXPECT_NEAR(Greyscale::of(translucent).constScanLine(0)[0], 255, 2);
    EXPECT_TRUE(Greyscale::of(QImage()).isNull());
}

// A capture with transparent parts (a cut-out window, a picture with alpha): dark text on a
// transparent background must stay dark on light, as it shows on the white card.
TEST(Greyscale, showsTranslucentPixelsOnWhite) {
    const QImage grey = Greyscale::of(swatches(
        {QColor(0, 0, 0, 0), QColor(0, 0, 0, 128), QColor(0x1D, 0x1D, 0x1F), QColor(0, 0, 0, 255)},
        QImage::Format_ARGB32_Premultiplied));
    const uchar* row = grey.constScanLine(0);
    EXPECT_EQ(row[0], 255);
    EXPECT_NEAR(row[1], 127, 1);
    EXPECT_NEAR(row[2], 29, 1);
    EXPECT_EQ(row[3], 0);
}

}  // namespace
