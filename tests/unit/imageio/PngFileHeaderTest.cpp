/*
 * Checks how PngFileHeader::read judges the file at a path. One whole PNG is cut or altered in
 * memory, each variant is written to the same temporary path, and the state, size and error text
 * that read returns are compared with a table. A second test covers paths that lead to no regular
 * file: a FIFO and a missing name.
 */
#include <gtest/gtest.h>

#include "support/TestImages.h"

#include <sys/stat.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "imageio/PngFileHeader.h"

namespace {

using tavelo::imageio::PngFileHeader;
using State = PngFileHeader::State;

QByteArray pngBytes(QSize size) {
    QByteArray bytes = tavelo::test::pngBytes(size, Qt::darkCyan);
    EXPECT_FALSE(bytes.isEmpty()) << "the PNG could not be written";
    return bytes;
}

// A PNG is judged by its first and last bytes: whole, cut short while being written, or no PNG.
TEST(PngFileHeader, TellsTheSizeAndWhetherTheFileIsWhole) {
    const QByteArray whole = pngBytes({37, 11});
    QByteArray corruptPixels = whole;
    // Garbage in the compressed pixels: the header and the end are untouched, and nothing
    // decodes the pixels to notice.
    for (int i = 45; i < corruptPixels.size() - 20; ++i) {
        // The signature and the IHDR chunk fill bytes 0 to 32 and the IEND chunk the last 12, so
        // this range leaves both as they were.
        corruptPixels[i] = char(0x5a);
    }
    QByteArray wrongHeaderChunk = whole;
    // Offset 12 follows the 8-byte signature and the 4-byte chunk length, so this is the type of
    // the first chunk; the width comes right after it, at offset 16.
    wrongHeaderChunk.replace(12, 4, "IHDX");
    QByteArray zeroWidth = whole;
    zeroWidth.replace(16, 4, QByteArray(4, '\0'));
    const struct {
        const char* name;
        QByteArray bytes;
        State state;
        // Stays at the invalid default QSize unless the header gives a usable size; the first 20
        // bytes hold the width but not the height, which starts at offset 20.
        QSize size;
    } cases[] = {
        {"whole", whole, State::complete, {37, 11}},
        {"corrupt pixels", corruptPixels, State::complete, {37, 11}},
        {"empty, just created", {}, State::incomplete, {}},
        {"part of the signature", whole.left(5), State::incomplete, {}},
        {"signature and part of the header", whole.left(20), State::incomplete, {}},
        {"header in, end not yet", whole.left(whole.size() / 2), State::incomplete, {37, 11}},
        {"all but the last byte", whole.chopped(1), State::incomplete, {37, 11}},
        {"text", "Screenshot notes", State::unreadable, {}},
        {"JPEG",
         QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
                    "0123456789"),
         State::unreadable,
         {}},
        {"first chunk not the header", wrongHeaderChunk, State::unreadable, {}},
        {"zero width", zeroWidth, State::unreadable, {}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString path = dir.filePath("Screenshot.png");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        // Flushes QFile's buffer, so that read sees the bytes when it opens the path itself.
        file.close();
        const PngFileHeader::Read read = PngFileHeader::read(path);
        EXPECT_EQ(read.state, c.state) << c.name;
        EXPECT_EQ(read.size, c.size) << c.name;
        EXPECT_EQ(read.error.isEmpty(), c.state == State::complete) << c.name;
    }
}

TEST(PngFileHeader, OnlyARegularFileIsRead) {
    QTemporaryDir dir;
    // Opening a FIFO for reading would wait for a writer; it returns at once and is refused.
    const QString fifo = dir.filePath("Screenshot fifo.png");
    // Nothing ever opens the other end, so a blocking open would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const PngFileHeader::Read fromFifo = PngFileHeader::read(fifo);
    EXPECT_EQ(fromFifo.state, State::unreadable);
    EXPECT_EQ(fromFifo.error, "not a regular file");

    const PngFileHeader::Read missing = PngFileHeader::read(dir.filePath("gone.png"));
    EXPECT_EQ(missing.state, State::unreadable);
    EXPECT_EQ(missing.error, "No such file or directory");
}

}  // namespace
