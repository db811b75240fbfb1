#include "imageio/PngUnfilter.h"

#include <gtest/gtest.h>

#include "support/PixelAssertions.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <QImage>

namespace tavelo::imageio {
namespace {

// Filter bytes for every row: each filter alone, and runs that mix them, so that Paeth rows come
// in pairs, alone, first and last.
std::vector<uchar> filterPattern(int pattern, int height, std::mt19937& random) {
    std::vector<uchar> filters(height);
    for (int y = 0; y < height; ++y) {
        if (pattern <= 4) {
            filters[y] = uchar(pattern);
        } else if (pattern == 5) {
            filters[y] = uchar(random() % 5);
        } else {
            filters[y] = uchar(random() % 3 == 0 ? random() % 4 : 4);
        }
    }
    return filters;
}

// Random bytes behind the filters, so that every Paeth branch and every wrap-around is taken;
// `flat` makes runs of equal bytes as screenshots have.
std::vector<uchar> filteredRows(int rowBytes, const std::vector<uchar>& filters, bool flat,
                                std::mt19937& random) {
    std::vector<uchar> rows;
    for (const uchar filter : filters) {
        rows.push_back(filter);
        for (int i = 0; i < rowBytes; ++i) {
            rows.push_back(flat && random() % 4 != 0 ? 0 : uchar(random()));
        }
    }
    return rows;
}

using tavelo::test::identicalPixels;

// The fast path matches the byte-by-byte reference exactly (a maximum difference of 0), for
// widths around the 16-byte vector steps and odd heights that leave a Paeth row unpaired.
TEST(PngUnfilter, fastPathMatchesTheReferenceExactly) {
    std::mt19937 random(7);
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
        const int n = format == QImage::Format_ARGB32 ? 4 : 3;
        for (const int width : {1, 2, 3, 5, 6, 16, 17, 33, 1920}) {
            for (const int height : {1, 2, 7}) {
                for (int pattern = 0; pattern <= 6; ++pattern) {
                    for (const bool flat : {false, true}) {
                        SCOPED_TRACE(testing::Message()
                                     << n << " bytes, " << width << "x" << height << " pattern "
                                     << pattern << " flat " << flat);
                        const std::vector<uchar> filtered = filteredRows(
                            width * n, filterPattern(pattern, height, random), flat, random);
                        QImage reference(width, height, format);
                        QImage fast(width, height, format);
                        ASSERT_TRUE(unfilterPngRowsReference(filtered.data(), reference));
                        ASSERT_TRUE(unfilterPngRows(filtered.data(), fast));
                        ASSERT_TRUE(identicalPixels(reference, fast));
                    }
                }
            }
        }
    }
}

// RGB rows placed at the end of the image's own memory, as the decoder inflates them, come out
// as they do from a separate buffer.
TEST(PngUnfilter, rgbRowsInTheImagesTailUnfilterInPlace) {
    std::mt19937 random(11);
    for (const int width : {1, 2, 7, 300}) {
        for (int pattern = 0; pattern <= 6; ++pattern) {
            SCOPED_TRACE(testing::Message() << "width " << width << " pattern " << pattern);
            const int height = 9;
            const std::vector<uchar> filtered =
                filteredRows(width * 3, filterPattern(pattern, height, random), false, random);
            QImage expected(width, height, QImage::Format_RGB32);
            ASSERT_TRUE(unfilterPngRowsReference(filtered.data(), expected));
            for (const auto unfilter : {unfilterPngRows, unfilterPngRowsReference}) {
                QImage image(width, height, QImage::Format_RGB32);
                uchar* tail = image.bits() + image.sizeInBytes() - filtered.size();
                std::memcpy(tail, filtered.data(), filtered.size());
                ASSERT_TRUE(unfilter(tail, image));
                EXPECT_TRUE(identicalPixels(expected, image));
            }
        }
    }
}

TEST(PngUnfilter, filterByteAboveFourFails) {
    for (const auto unfilter : {unfilterPngRows, unfilterPngRowsReference}) {
        for (const int badRow : {0, 1, 2}) {
            std::vector<uchar> filtered(3 * (4 * 4 + 1), 0);
            filtered[0] = 4;  // a Paeth row ahead of a bad one, as the two-row path sees it
            filtered[std::size_t(badRow) * (4 * 4 + 1)] = 5;
            QImage image(4, 3, QImage::Format_ARGB32);
            EXPECT_FALSE(unfilter(filtered.data(), image)) << "bad row " << badRow;
        }
    }
}

}  // namespace
}  // namespace tavelo::imageio
