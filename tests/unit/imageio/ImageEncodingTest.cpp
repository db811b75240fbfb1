/*
 * Checks how a file name leads to an output format and what encoding does with images a format
 * cannot hold as they are. Names run as one parameterised test that pairs each with a format, or
 * with nullopt when no format fits. The encoding tests write into a QBuffer in memory and read the
 * returned optional as the error, so nullopt means success.
 */
#include "imageio/ImageEncoding.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace tavelo::imageio {
namespace {

using Format = ImageEncoding::Format;

struct NameCase {
    const char* name;
    std::optional<Format> format;
};

class FormatForFileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(FormatForFileName, followsTheExtension) {
    EXPECT_EQ(ImageEncoding::formatForFileName(QString::fromUtf8(GetParam().name)),
              GetParam().format);
}

// A name without an extension, "-" included, gives PNG, and the dot in "/tmp/a.b/shot" belongs to
// a folder, not to the name. Case is ignored and the last extension decides, so "shot.png.txt" has
// no format.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatForFileName,
    ::testing::Values(NameCase{"shot.png", Format::png}, NameCase{"/tmp/a.b/shot", Format::png},
                      NameCase{"-", Format::png}, NameCase{"shot.PNG", Format::png},
                      NameCase{"shot.jpg", Format::jpeg}, NameCase{"shot.Jpeg", Format::jpeg},
                      NameCase{"shot.webp", Format::webp}, NameCase{"shot.png.webp", Format::webp},
                      NameCase{"shot.gif", std::nullopt}, NameCase{"shot.tiff", std::nullopt},
                      NameCase{"shot.png.txt", std::nullopt}));

// JPEG keeps no alpha: transparent parts come out white, not black.
TEST(ImageEncoding, jpegLaysTransparencyOverWhite) {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_EQ(ImageEncoding::encode(image, {Format::jpeg, 90}, buffer), std::nullopt);
    const QImage back = QImage::fromData(buffer.data(), "jpeg");
    ASSERT_FALSE(back.isNull());
    // JPEG is lossy, so white may come back a little under 255; a black background would give
    // about 0.
    EXPECT_GE(qGray(back.pixel(8, 8)), 250);
}

TEST(ImageEncoding, aNullImageIsAnErrorNotAnEmptyFile) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    for (Format format : {Format::png, Format::jpeg, Format::webp}) {
        EXPECT_TRUE(ImageEncoding::encode(QImage(), {format, std::nullopt}, buffer));
    }
    // The three formats share this buffer, so a single byte from one of them fails the check.
    EXPECT_TRUE(buffer.data().isEmpty());
}

}  // namespace
}  // namespace tavelo::imageio
