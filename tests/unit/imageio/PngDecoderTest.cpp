/*
 * Holds the PNG decoder pixel-identical to Qt's reader on the files it takes, and checks that it
 * leaves other kinds to Qt and reports damaged ones. Most inputs come from a small PNG writer
 * here: filteredRows makes the scanlines, zlibCompress packs them, and imageData, header and chunk
 * wrap them, so a test can spoil one layer and keep the others valid. The last tests go through
 * ImageFile, which picks between the decoder and Qt and has to give the same pixels and clear
 * error texts.
 */
#include "imageio/PngDecoder.h"

#include <gtest/gtest.h>

#include <zlib.h>
#include "support/PixelAssertions.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include "imageio/ImageAllocator.h"
#include "imageio/ImageFile.h"

namespace tavelo::imageio {
namespace {

// The limit is in bytes; the error texts below give it as 512 MB.
constexpr qint64 kLimit = qint64(ImageFile::kAllocationLimitMegabytes) * 1024 * 1024;

QImage qtAllocate(QSize size, QImage::Format format) {
    return QImage(size, format);
}

// Lines padded past the pixels, as an allocator aligning rows might hand them out.
QImage paddedAllocate(QSize size, QImage::Format format) {
    // Four bytes per pixel and 12 more, so a 20 pixel wide image has lines of 92 bytes instead of
    // 80. Code that steps by width instead of bytesPerLine goes wrong here.
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4 + 12;
    auto* memory = new uchar[std::size_t(bytesPerLine) * size.height()];
    // A QImage built on outside memory does not free it by itself; the cleanup function does so
    // when the last copy of the image goes.
    return QImage(
        memory, size.width(), size.height(), bytesPerLine, format,
        [](void* m) { delete[] static_cast<uchar*>(m); }, memory);
}

// The result has three outcomes: nullopt leaves the file to Qt, a non-empty error means it is
// damaged, too large or out of memory, and otherwise the image is filled.
std::optional<PngDecodeResult> decode(const QByteArray& file,
                                      const PngImageAllocator& allocate = qtAllocate) {
    return decodeCommonPng(QByteArrayView(file), kLimit, allocate);
}

QImage qtDecode(const QByteArray& file) {
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // Zero turns off Qt's own allocation limit, so a large picture still gives a reference image.
    // A file Qt cannot read comes back as a null image.
    reader.setAllocationLimit(0);
    return reader.read();
}

using tavelo::test::identicalPixels;

// Decodes with Qt and with the decoder and holds them pixel-identical.
::testing::AssertionResult decodesLikeQt(const QByteArray& file,
                                         const PngImageAllocator& allocate = qtAllocate) {
    const QImage expected = qtDecode(file);
    // Checked first, so that a file neither side can read does not pass as a match.
    if (expected.isNull()) {
        return ::testing::AssertionFailure() << "Qt cannot read the file";
    }
    const auto result = decode(file, allocate);
    if (!result) {
        return ::testing::AssertionFailure() << "left to Qt";
    }
    if (!result->error.isEmpty()) {
        return ::testing::AssertionFailure() << result->error.toStdString();
    }
    return identicalPixels(expected, result->image);
}

// Content with flat runs, gradients and noise, and every kind of alpha.
QImage testImage(int w, int h, bool alpha) {
    QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // A hash of the coordinates serves as noise. The unsigned arithmetic wraps by
            // definition, so each run gives the same picture.
            unsigned n = unsigned(x) * 374761393u + unsigned(y) * 668265263u;
            n = (n ^ (n >> 13)) * 1274126177u;
            // Cells of 5 by 3 pixels cycle through four kinds: constant red, noisy green, full
            // blue and, with alpha, fully transparent. Pixel (12, 4) falls in band (2 + 1) % 4 =
            // 3.
            const int band = (x / 5 + y / 3) % 4;
            const int r = band == 0 ? 40 : (x * 7 + y) & 255;
            const int g = band == 1 ? int(n >> 24) : (y * 11) & 255;
            const int b = band == 2 ? 255 : int(n >> 16) & 255;
            // Transparent pixels keep their colours, because ARGB32 is not premultiplied; a
            // decoder that clears or premultiplies them is caught.
            const int a = !alpha ? 255 : band == 3 ? 0 : band == 0 ? 255 : int(n >> 8) & 255;
            row[x] = qRgba(r, g, b, a);
        }
    }
    return image;
}

// A minimal PNG writer, so that the tests choose every row's filter and the chunk layout.
QByteArray chunk(const char* type, const QByteArray& data) {
    QByteArray out;
    // The length counts the data alone, without the type and checksum, and goes out with its
    // highest byte first.
    const auto length = std::uint32_t(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.append(char(length >> shift));
    }
    out.append(type, 4);
    out.append(data);
    // The checksum covers the type and the data but not the length, hence the 4 bytes skipped at
    // the front.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.constData() + 4), uInt(out.size() - 4));
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.append(char(crc >> shift));
    }
    return out;
}

// Literal bytes, embedded zeros included.
template <std::size_t N>
QByteArray bytes(const char (&s)[N]) {
    // N counts the literal's closing zero, which is dropped; zeros inside stay, where a plain
    // conversion from a C string would stop at the first.
    return QByteArray(s, N - 1);
}

QByteArray bigEndian(std::uint32_t v) {
    const char b[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
}

// The chunk takes 25 bytes: 4 of length, 4 of type, 13 of data and 4 of checksum. With the 8-byte
// signature, the next chunk starts at offset 33, which tests below rely on as 8 + 25.
QByteArray header(std::uint32_t w, std::uint32_t h, int depth, int colourType, int interlace = 0) {
    const char rest[] = {char(depth), char(colourType), 0, 0, char(interlace)};
    return chunk("IHDR", bigEndian(w) + bigEndian(h) + QByteArray(rest, 5));
}

QByteArray signature() {
    return QByteArray("\x89PNG\r\n\x1a\n", 8);
}

// The order of the comparisons settles ties: left first, then above, then upper left. With a = 6,
// b = 12 and c = 10, p is 8 and the distances are 2, 4 and 2, so a wins over c. Another order
// would give rows that a PNG reader restores wrongly.
int paethPredictor(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The image's rows in PNG byte order, each behind the filter `filterOf(y)` picks.
QByteArray filteredRows(const QImage& image, const std::function<int(int)>& filterOf) {
    const bool alpha = image.hasAlphaChannel();
    // Filters work on bytes, and n is the distance to the same channel of the pixel to the left.
    const int n = alpha ? 4 : 3;
    const int rowBytes = image.width() * n;
    // The row above the first one counts as zeros, as the PNG format requires.
    std::vector<int> prev(rowBytes, 0), cur(rowBytes);
    QByteArray out;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            cur[x * n] = qRed(row[x]);
            cur[x * n + 1] = qGreen(row[x]);
            cur[x * n + 2] = qBlue(row[x]);
            if (alpha) {
                cur[x * n + 3] = qAlpha(row[x]);
            }
        }
        const int filter = filterOf(y);
        out.append(char(filter));
        for (int i = 0; i < rowBytes; ++i) {
            // Left, above and upper left, taken from the unfiltered samples; what lies before the
            // start of the row counts as 0.
            const int a = i >= n ? cur[i - n] : 0;
            const int b = prev[i];
            const int c = i >= n ? prev[i - n] : 0;
            const int predicted = filter == 1   ? a
                                  : filter == 2 ? b
                                  : filter == 3 ? (a + b) / 2
                                  : filter == 4 ? paethPredictor(a, b, c)
                                                : 0;
            // The difference is kept modulo 256: a sample of 3 predicted as 5 is stored as 254,
            // and a reader gets 254 + 5 = 259, which is 3 again.
            out.append(char(cur[i] - predicted));
        }
        // The finished row becomes the row above. The buffer that comes back in `cur` holds old
        // samples, which the next row overwrites in full.
        std::swap(prev, cur);
    }
    return out;
}

QByteArray zlibCompress(const QByteArray& raw, int level = 6) {
    // compressBound gives the largest size the output can need. compress2 then stores the real
    // size in the same variable, and the resize below cuts off the unused tail.
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                        reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), level),
              Z_OK);
    out.resize(qsizetype(size));
    return out;
}

// The compressed stream as IDAT chunks of at most `piece` bytes.
QByteArray imageData(const QByteArray& compressed, qsizetype piece) {
    QByteArray out;
    // 2500 bytes in pieces of 1000 become chunks of 1000, 1000 and 500. Empty input makes no chunk
    // at all, so the test for empty image data builds its chunk by hand.
    for (qsizetype at = 0; at < compressed.size(); at += piece) {
        out += chunk("IDAT", compressed.mid(at, piece));
    }
    return out;
}

// `before` goes between the header and the image data, `after` between the image data and the end
// chunk. Both must be complete chunks, since they are inserted as they are.
QByteArray writePng(const QImage& image, const std::function<int(int)>& filterOf,
                    qsizetype idatPiece = 1 << 20, const QByteArray& before = {},
                    const QByteArray& after = {}) {
    // Colour type 6 is RGBA and 2 is RGB. The choice has to rest on the same test as in
    // filteredRows, or the header would announce another row length than the data has.
    const int colourType = image.hasAlphaChannel() ? 6 : 2;
    return signature() + header(image.width(), image.height(), 8, colourType) + before +
           imageData(zlibCompress(filteredRows(image, filterOf)), idatPiece) + after +
           chunk("IEND", {});
}

// For PNG, Qt reads the quality as compression effort: 0 gives the smallest file and 100 an
// uncompressed one, while -1 takes the default.
QByteArray qtEncode(const QImage& image, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

// Scatters the five filters over the rows in a repeatable way. The shift leaves 16 bits, so the
// int is not negative and the remainder stays within 0 to 4. Rows 0 to 6 get 0, 3, 0, 4, 1, 4 and
// 2, so seven rows already use all five.
int mixedFilter(int y) {
    return int((unsigned(y) * 2654435761u) >> 16) % 5;
}

TEST(PngDecoder, everyFilterAndWidthDecodesLikeQt) {
    for (const int width : {1, 2, 7, 33, 1920}) {
        for (const bool alpha : {false, true}) {
            const QImage image = testImage(width, 13, alpha);
            // Values 0 to 4 put the same filter on each row, the first included, where the row
            // above is missing; 5 stands for the mix and is not written to the file.
            for (int filter = 0; filter <= 5; ++filter) {
                SCOPED_TRACE(testing::Message() << "width " << width << (alpha ? " RGBA" : " RGB")
                                                << " filter " << filter);
                const auto filterOf = [filter](int y) {
                    return filter == 5 ? mixedFilter(y) : filter;
                };
                EXPECT_TRUE(decodesLikeQt(writePng(image, filterOf)));
            }
        }
    }
}

TEST(PngDecoder, qtWrittenFilesDecodeLikeQt) {
    for (const int width : {1, 7, 1920}) {
        for (const bool alpha : {false, true}) {
            // The span from full compression to none varies the deflate blocks that the decoder
            // has to inflate.
            for (const int quality : {0, 50, 100}) {
                SCOPED_TRACE(testing::Message() << "width " << width << (alpha ? " RGBA" : " RGB")
                                                << " quality " << quality);
                EXPECT_TRUE(decodesLikeQt(qtEncode(testImage(width, 40, alpha), quality)));
            }
        }
    }
}

TEST(PngDecoder, sampleScreenshotDecodesLikeQtInEveryAllocation) {
    QFile file(QStringLiteral(TAVELO_RESOURCES_DIR "/sample-screenshot.png"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rgb = file.readAll();
    const QByteArray rgba = qtEncode(qtDecode(rgb).convertToFormat(QImage::Format_ARGB32));
    const struct {
        const char* name;
        PngImageAllocator allocate;
    } allocators[] = {
        {"Qt", qtAllocate},
        {"huge pages", allocateImage},
        {"padded lines", paddedAllocate},
    };
    for (const auto& a : allocators) {
        for (const QByteArray* file : {&rgb, &rgba}) {
            SCOPED_TRACE(testing::Message() << a.name << (file == &rgb ? " RGB" : " RGBA"));
            // The pixels stay in the memory first allocated, never in a copy Qt makes.
            const uchar* first = nullptr;
            // Notes the address of the first allocation alone, so a scratch image requested later
            // does not overwrite it.
            const auto recording = [&](QSize size, QImage::Format format) {
                QImage image = a.allocate(size, format);
                if (first == nullptr) {
                    first = image.constBits();
                }
                return image;
            };
            EXPECT_TRUE(decodesLikeQt(*file, recording));
            // decodesLikeQt drops its image, so the file is decoded once more to get one whose
            // address can be compared. The note is cleared first, as this decode allocates anew.
            first = nullptr;
            const auto result = decode(*file, recording);
            ASSERT_TRUE(result && !result->image.isNull());
            // constBits leaves the pixels shared; bits() could detach the image and give the
            // address of a copy.
            EXPECT_EQ(result->image.constBits(), first);
        }
    }
}

// Chunk layouts: data split into tiny chunks (joined in rows added below the image, or apart from
// it when longer than the rows), colour and text chunks Qt reads without changing pixels, a
// suggested palette.
TEST(PngDecoder, chunkLayoutsDecodeLikeQt) {
    // The lower-case first letter in these types marks a chunk as ancillary, so a reader may skip
    // one it does not know, such as "tvLo". "TVLO" in a later test is critical and has the
    // opposite effect.
    const QByteArray ancillary = chunk("gAMA", bigEndian(45455)) + chunk("sRGB", QByteArray(1, 0)) +
                                 chunk("pHYs", bigEndian(3780) + bigEndian(3780) + '\x01') +
                                 chunk("tEXt", bytes("Software\0test")) + chunk("tvLo", "private");
    // Two entries of three bytes. In an RGB file a palette is a mere suggestion and the pixels do
    // not refer to it.
    const QByteArray palette = chunk("PLTE", QByteArray(6, '\x40'));
    const QImage noise = testImage(64, 32, false);
    // Stored blocks make the compressed stream larger than the image's spare head.
    const QByteArray incompressible =
        signature() + header(64, 32, 8, 2) +
        imageData(zlibCompress(filteredRows(noise, mixedFilter), 0), 100) + chunk("IEND", {});
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"7-byte chunks RGB", writePng(testImage(50, 20, false), mixedFilter, 7)},
        {"1 pixel wide in 7-byte chunks RGB", writePng(testImage(1, 40, false), mixedFilter, 7)},
        {"1 pixel wide in 7-byte chunks RGBA", writePng(testImage(1, 40, true), mixedFilter, 7)},
        {"7-byte chunks RGBA", writePng(testImage(50, 20, true), mixedFilter, 7)},
        {"stored blocks in 100-byte chunks", incompressible},
        {"ancillary chunks", writePng(testImage(9, 9, true), mixedFilter, 1 << 20, ancillary,
                                      chunk("tEXt", bytes("Comment\0after")))},
        {"suggested palette", writePng(testImage(9, 9, false), mixedFilter, 1 << 20, palette)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(decodesLikeQt(c.file));
        // Repeated with padded lines, because the decoder cannot then treat the rows as one
        // unbroken block of memory.
        EXPECT_TRUE(decodesLikeQt(c.file, paddedAllocate));
    }
}

TEST(PngDecoder, otherKindsOfFileAreLeftToQt) {
    const QImage rgb = testImage(16, 8, false);
    QImage palette = rgb.convertToFormat(QImage::Format_Indexed8);
    const QByteArray rgbFile = writePng(rgb, mixedFilter);
    const QByteArray rows = zlibCompress(filteredRows(rgb, mixedFilter));
    // Skips the signature and the header chunk, leaving the image data and the end chunk, so that
    // cases can put another header or an extra chunk in front of them.
    const QByteArray afterHeader = rgbFile.mid(8 + 25);
    // Each case must give nullopt, neither an image nor an error. In "more data than rows" the
    // header declares 7 rows while the data holds 8; at 16 * 3 + 1 = 49 bytes a row, that is 392
    // bytes where 343 are due.
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"empty", {}},
        {"half a signature", signature().left(5)},
        {"JPEG",
         [&] {
             QByteArray bytes;
             QBuffer buffer(&bytes);
             buffer.open(QIODevice::WriteOnly);
             rgb.save(&buffer, "jpg");
             return bytes;
         }()},
        {"palette", qtEncode(palette)},
        {"grey", qtEncode(rgb.convertToFormat(QImage::Format_Grayscale8))},
        {"16-bit", qtEncode(rgb.convertToFormat(QImage::Format_RGBX64))},
        {"interlaced", signature() + header(16, 8, 8, 2, 1) + afterHeader},
        {"colour key",
         signature() + header(16, 8, 8, 2) + chunk("tRNS", QByteArray(6, 0)) + afterHeader},
        {"unknown critical chunk",
         signature() + header(16, 8, 8, 2) + chunk("TVLO", "x") + afterHeader},
        {"more data than rows",
         signature() + header(16, 7, 8, 2) + imageData(rows, 1 << 20) + chunk("IEND", {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = decode(c.file);
        // The message reads the result only when the expectation fails, which is when there is
        // one.
        EXPECT_FALSE(result.has_value()) << result->error.toStdString();
    }
    // Qt still reads the files this leaves to it.
    EXPECT_FALSE(qtDecode(cases[3].file).isNull());
    // Cases 3 and 9 are "palette" and "more data than rows". The numbers are positions in the
    // table, so a case inserted earlier shifts them.
    EXPECT_FALSE(qtDecode(cases[9].file).isNull());
}

// Compares a part of the message, so the wording around it may change. The ASSERT leaves this
// helper alone, and the caller's loop goes on to its next case.
void expectError(const QByteArray& file, const char* fragment) {
    const auto result = decode(file);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->image.isNull());
    EXPECT_TRUE(result->error.contains(QString::fromUtf8(fragment))) << result->error.toStdString();
}

TEST(PngDecoder, damagedFilesGiveAnError) {
    const QImage image = testImage(16, 8, true);
    const QByteArray rows = filteredRows(image, mixedFilter);
    const QByteArray good = writePng(image, mixedFilter);
    const QByteArray rgbaHeader = header(16, 8, 8, 6);
    const QByteArray data = imageData(zlibCompress(rows), 1 << 20);
    const QByteArray end = chunk("IEND", {});

    QByteArray badHeaderCrc = good;
    // The header's checksum starts after the signature (8) and the chunk's length, type and data
    // (4 + 4 + 13 = 21).
    badHeaderCrc[8 + 21] = char(badHeaderCrc[8 + 21] ^ 1);
    QByteArray badDataCrc = good;
    // The end chunk takes the last 12 bytes, so the byte before it is the last one of the image
    // data's checksum.
    badDataCrc[good.size() - 12 - 1] = char(badDataCrc[good.size() - 12 - 1] ^ 1);
    QByteArray flippedData = zlibCompress(rows);
    // The byte is flipped before imageData computes the chunk's checksum, so that checksum matches
    // and the damage has to be found while inflating.
    flippedData[flippedData.size() / 2] = char(flippedData[flippedData.size() / 2] ^ 0x5a);
    QByteArray badFilter = rows;
    // Each row takes 16 * 4 + 1 = 65 bytes, so offset 195 is the filter byte of row 3. PNG defines
    // filters 0 to 4.
    badFilter[3 * (16 * 4 + 1)] = 5;
    QByteArray hugeLength = good;
    // Overwrites the length field of the first chunk after the header. 0x80000000 is one more than
    // the largest length PNG allows.
    hugeLength.replace(8 + 25, 4, bigEndian(0x80000000u));
    QByteArray beyondFile = good;
    // As long as the whole file, so the chunk cannot fit in what is left after offset 33, though
    // the number itself is allowed.
    beyondFile.replace(8 + 25, 4, bigEndian(std::uint32_t(good.size())));

    // Most cases spoil one thing and keep the rest valid, so that the expected check is the one
    // that answers. "a row short" lacks just the last byte of the last row, and "short header"
    // carries 12 of the 13 header bytes. 16384 x 8193 at four bytes per pixel is 536,936,448
    // bytes, one row of 65,536 above 512 MB, although the file holds three bytes per pixel.
    const struct {
        const char* name;
        QByteArray file;
        const char* fragment;
    } cases[] = {
        {"header checksum", badHeaderCrc, "checksum"},
        {"image data checksum", badDataCrc, "checksum"},
        {"flipped compressed byte",
         signature() + rgbaHeader + imageData(flippedData, 1 << 20) + end, "corrupt"},
        {"row filter 5", signature() + rgbaHeader + imageData(zlibCompress(badFilter), 64) + end,
         "filter"},
        {"a row short",
         signature() + rgbaHeader + imageData(zlibCompress(rows.chopped(1)), 64) + end,
         "incomplete"},
        {"empty image data", signature() + rgbaHeader + chunk("IDAT", {}) + end, "corrupt"},
        {"no image data", signature() + rgbaHeader + end, "no image data"},
        {"nothing after the header", signature() + rgbaHeader, "ends early"},
        {"header not first", signature() + chunk("tEXt", bytes("a\0b")) + rgbaHeader + data + end,
         "header"},
        {"short header", signature() + chunk("IHDR", rgbaHeader.mid(8, 12)) + data + end, "header"},
        {"second header", signature() + rgbaHeader + rgbaHeader + data + end, "second header"},
        {"zero width", signature() + header(0, 8, 8, 6) + data + end, "size"},
        {"width beyond 2^31", signature() + header(0x80000000u, 8, 8, 6) + data + end, "size"},
        {"chunk length beyond 2^31", hugeLength, "chunk length"},
        {"chunk length beyond the file", beyondFile, "ends early"},
        {"100000 x 100000", signature() + header(100000, 100000, 8, 6) + data + end,
         "100000 × 100000 pixels is larger than the 512 MB limit"},
        {"16384 x 8193", signature() + header(16384, 8193, 8, 2) + data + end, "limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectError(c.file, c.fragment);
    }
}

TEST(PngDecoder, oversizedHeaderIsRefusedBeforeAllocating) {
    const QByteArray file = signature() + header(100000, 100000, 8, 2) +
                            chunk("IDAT", zlibCompress(QByteArray(64, 0))) + chunk("IEND", {});
    // At four bytes per pixel the declared size needs 40 GB, so the header alone has to lead to
    // the refusal. The callback counts its calls and hands out nothing.
    int allocations = 0;
    const auto result = decodeCommonPng(QByteArrayView(file), kLimit, [&](QSize, QImage::Format) {
        ++allocations;
        return QImage();
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->error.isEmpty());
    EXPECT_EQ(allocations, 0);
}

// Each allocation the decoder makes can fail, with the padded-lines allocator's scratch image too.
TEST(PngDecoder, failedAllocationGivesAnError) {
    for (const bool alpha : {false, true}) {
        for (const auto& allocator :
             {PngImageAllocator(qtAllocate), PngImageAllocator(paddedAllocate)}) {
            // Pieces of 50 bytes split the compressed data over several chunks, so the decoder
            // also has to join them.
            const QByteArray file = writePng(testImage(20, 10, alpha), mixedFilter, 50);
            int calls = 0;
            const auto counting = [&](QSize size, QImage::Format f) {
                ++calls;
                return allocator(size, f);
            };
            // A first run where every allocation succeeds counts how many the decoder makes; the
            // loop below then fails each of them in turn. The count stays right as long as
            // decodesLikeQt decodes once.
            ASSERT_TRUE(decodesLikeQt(file, counting));
            const int allocations = calls;
            for (int failing = 0; failing < allocations; ++failing) {
                SCOPED_TRACE(testing::Message() << (alpha ? "RGBA" : "RGB") << ", allocation "
                                                << failing << " of " << allocations);
                calls = 0;
                const auto result = decodeCommonPng(
                    QByteArrayView(file), kLimit, [&](QSize size, QImage::Format f) {
                        // The old value of `calls` numbers the allocations from 0, so just one of
                        // them returns a null image and the others succeed.
                        return calls++ == failing ? QImage() : allocator(size, f);
                    });
                ASSERT_TRUE(result.has_value());
                EXPECT_TRUE(result->image.isNull());
                EXPECT_TRUE(result->error.contains(QLatin1String("memory")))
                    << result->error.toStdString();
            }
        }
    }
}

// Cut anywhere before the end of the image data, a file fails; cut after it, the image is whole
// and decodes as before.
TEST(PngDecoder, truncatedFilesFailUntilTheImageDataIsWhole) {
    for (const bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "RGBA" : "RGB");
        const QImage image = testImage(7, 5, alpha);
        const QByteArray file =
            writePng(image, mixedFilter, 40, chunk("tEXt", bytes("Title\0shot")),
                     chunk("tEXt", bytes("Comment\0after")));
        const QImage expected = qtDecode(file);
        // The match is at the chunk's type, and its length field starts 4 bytes earlier, so this
        // is the first byte after the image data. Searching for "tEXt" alone would find the title
        // chunk in front of the data.
        const qsizetype dataEnd = file.indexOf("tEXtComment") - 4;
        ASSERT_GT(dataEnd, 0);
        for (qsizetype cut = 0; cut < file.size(); ++cut) {
            SCOPED_TRACE(cut);
            const auto result = decode(file.left(cut));
            // Without the full 8-byte signature the bytes do not count as a PNG, so they are left
            // to Qt and give no error.
            if (cut < 8) {
                EXPECT_FALSE(result.has_value());
            } else if (cut < dataEnd) {
                // Inflating a cut stream can also run past the rows, which is left to Qt.
                if (result) {
                    EXPECT_TRUE(result->image.isNull());
                    EXPECT_FALSE(result->error.isEmpty());
                } else {
                    // Leaving the file to Qt is accepted only where Qt fails as well, so a cut
                    // file yields no picture either way.
                    EXPECT_TRUE(qtDecode(file.left(cut)).isNull());
                }
            } else {
                // From here on, the end chunk or the comment before it may be missing or cut, but
                // the pixels are complete.
                ASSERT_TRUE(result.has_value());
                EXPECT_TRUE(identicalPixels(expected, result->image));
            }
        }
    }
}

// A flipped byte anywhere never crashes and never yields wrong pixels: checksums catch it in
// the header and data, and elsewhere it cannot reach the pixels.
TEST(PngDecoder, flippedBytesNeverGiveWrongPixels) {
    for (const bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "RGBA" : "RGB");
        const QImage image = testImage(7, 5, alpha);
        const QByteArray file =
            writePng(image, mixedFilter, 40, chunk("tEXt", bytes("Title\0shot")));
        const QImage expected = qtDecode(file);
        for (qsizetype at = 0; at < file.size(); ++at) {
            // Flips the lowest bit, the highest bit and all eight, in each byte of the file
            // including lengths, types and checksums.
            for (const char mask : {char(0x01), char(0x80), char(0xff)}) {
                SCOPED_TRACE(testing::Message() << "byte " << at << " ^ " << int(uchar(mask)));
                QByteArray flipped = file;
                flipped[at] = char(flipped[at] ^ mask);
                const auto result = decode(flipped);
                // An error or nullopt passes: a flip in the signature, for one, makes the file
                // something other than a PNG. Where an image does come out, it has to be the right
                // one.
                if (result && !result->image.isNull()) {
                    EXPECT_TRUE(identicalPixels(expected, result->image));
                }
            }
        }
    }
}

TEST(ImageFileLoad, usesTheDecoderAndKeepsQtForOtherFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes the bytes into the temporary folder and returns the path. The file is closed when the
    // lambda returns, so its contents are complete before load opens it.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QByteArray rgba = writePng(testImage(300, 200, true), mixedFilter, 1000);
    const ImageFile::Loaded common = ImageFile::load(write("rgba.png", rgba));
    EXPECT_TRUE(common.error.isEmpty()) << common.error.toStdString();
    EXPECT_TRUE(identicalPixels(qtDecode(rgba), common.image));

    // A palette file is one the decoder leaves alone, so an image here shows that load goes on to
    // Qt.
    const QByteArray palette =
        qtEncode(testImage(30, 20, false).convertToFormat(QImage::Format_Indexed8));
    const ImageFile::Loaded fallback = ImageFile::load(write("palette.png", palette));
    EXPECT_TRUE(fallback.error.isEmpty()) << fallback.error.toStdString();
    EXPECT_FALSE(fallback.image.isNull());

    const ImageFile::Loaded huge =
        ImageFile::load(QStringLiteral(TAVELO_FIXTURES_DIR "/huge-header.png"));
    EXPECT_TRUE(huge.image.isNull());
    EXPECT_EQ(huge.error,
              QStringLiteral("image of 100000 × 100000 pixels is larger than the 512 MB limit"));

    // Half of the file ends within the image data. The error names the damage and there is no
    // partial picture.
    const ImageFile::Loaded cut = ImageFile::load(write("cut.png", rgba.left(rgba.size() / 2)));
    EXPECT_TRUE(cut.image.isNull());
    EXPECT_EQ(cut.error, QStringLiteral("damaged PNG file: the file ends early"));
}

// Grey, palette and 16-bit files take Qt's decoder (libpng), which reads every chunk the file
// declares. What follows the image data never reaches it, nor do oversized ancillary chunks.
TEST(ImageFileDecode, otherPngKindsIgnoreWhatCannotChangeThePixels) {
    const QImage grey = testImage(40, 30, false).convertToFormat(QImage::Format_Grayscale8);
    const QByteArray png = qtEncode(grey);
    // The search finds the type, and the chunk begins 4 bytes earlier with its length. The same
    // holds for the end chunk, so the pieces cut here are whole chunks that can be put together
    // again.
    const qsizetype data = png.indexOf("IDAT") - 4;
    const qsizetype end = png.indexOf("IEND") - 4;
    ASSERT_GT(data, 0);
    ASSERT_GT(end, data);
    const QByteArray beforeData = png.left(data);
    const QByteArray imageAndEnd = png.mid(data);
    const QByteArray image = png.mid(data, end - data);
    // Declares 2 GiB that never come, as a damaged file does.
    const QByteArray hugeText = bigEndian(0x7ffffff0) + bytes("zTXtComment\0\0x\x9c");

    // All cases must give the same pixels as the untouched file. In the checksum case, the text
    // chunk's checksum starts at offset 11, after 4 bytes of length, 4 of type and the 3 data
    // bytes, and is overwritten with zeros. The oversized text chunk holds more than 2 MB.
    struct Case {
        const char* name;
        QByteArray file;
    } const cases[] = {
        {"as written", png},
        {"no end chunk", beforeData + image},
        {"a chunk after the data claims 2 GiB", beforeData + image + hugeText},
        {"garbage after the data", beforeData + image + QByteArray(5000, '\xff')},
        {"an oversized text chunk before the data",
         beforeData + chunk("tEXt", "Comment" + QByteArray(1, '\0') + QByteArray(2 << 20, 'a')) +
             imageAndEnd},
        {"a checksum error in an ancillary chunk",
         beforeData + chunk("tEXt", bytes("A\0b")).replace(11, 4, QByteArray(4, 0)) + imageAndEnd},
    };
    for (const Case& c : cases) {
        const ImageFile::Loaded loaded = ImageFile::decode(c.file);
        EXPECT_TRUE(loaded.error.isEmpty()) << c.name << ": " << loaded.error.toStdString();
        // Both sides are converted to RGB32, so the comparison is about the colours and not about
        // the pixel format the loader returns.
        EXPECT_TRUE(identicalPixels(grey.convertToFormat(QImage::Format_RGB32),
                                    loaded.image.convertToFormat(QImage::Format_RGB32)))
            << c.name;
    }
}

TEST(ImageFileDecode, otherPngKindsDamagedBeforeTheDataFail) {
    const QByteArray png =
        qtEncode(testImage(40, 30, false).convertToFormat(QImage::Format_Indexed8));
    const qsizetype data = png.indexOf("IDAT") - 4;
    const qsizetype palette = png.indexOf("PLTE") - 4;
    ASSERT_GT(palette, 0);
    // Unlike damage after the pixels, each of these must end in an exact error and no image.
    // Cutting at data + 6 leaves the length and two letters of the type. The chunk claiming 2 GiB
    // brings three bytes of data, and "no header" goes from the signature straight to the palette.
    struct Case {
        const char* name;
        QByteArray file;
        const char* error;
    } const cases[] = {
        {"cut before the data", png.left(data + 6), "damaged PNG file: the file ends early"},
        {"a chunk before the data claims 2 GiB",
         png.left(palette) + bigEndian(0x7ffffff0) + bytes("tEXtAbc"),
         "damaged PNG file: the file ends early"},
        {"no data", png.left(data) + chunk("IEND", {}), "damaged PNG file: there is no image data"},
        {"no header", signature() + png.mid(palette), "damaged PNG file: the header is missing"},
    };
    for (const Case& c : cases) {
        const ImageFile::Loaded loaded = ImageFile::decode(c.file);
        EXPECT_TRUE(loaded.image.isNull()) << c.name;
        EXPECT_EQ(loaded.error, QString::fromUtf8(c.error)) << c.name;
    }
}

// Two small files whose damaged chunk after the pixels once cost seconds and gigabytes.
TEST(ImageFileLoad, damagedChunksAfterGreyOrPaletteDataLeaveThePixels) {
    const ImageFile::Loaded grey =
        ImageFile::load(QStringLiteral(TAVELO_FIXTURES_DIR "/grey-damaged-after-image.png"));
    ASSERT_TRUE(grey.error.isEmpty()) << grey.error.toStdString();
    ASSERT_EQ(grey.image.size(), QSize(16, 16));
    // The picture's grey at (x, y) is 16 x + y, modulo 256, so (3, 5) must be 53. Swapped axes
    // would give 83.
    EXPECT_EQ(qGray(grey.image.pixel(3, 5)), (3 * 16 + 5) & 255);

    const ImageFile::Loaded palette =
        ImageFile::load(QStringLiteral(TAVELO_FIXTURES_DIR "/palette-damaged-after-image.png"));
    ASSERT_TRUE(palette.error.isEmpty()) << palette.error.toStdString();
    ASSERT_EQ(palette.image.size(), QSize(16, 16));
    // Index (x + y) % 4 of a palette (80 i, 255 - 60 i, 40 i).
    EXPECT_EQ(palette.image.pixel(2, 0) & 0xffffff, qRgb(160, 135, 80) & 0xffffff);
}

}  // namespace
}  // namespace tavelo::imageio
