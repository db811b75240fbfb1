/*
 * Exercises writing an output path through a callback that receives the open device and returns an
 * error text or nullopt. OutputFile::write hands back the same kind of optional, so EXPECT_FALSE
 * on it means the write succeeded. The tests then look at the contents, at the kind of the path
 * and at what else lies in the folder, to tell replacing a regular file from writing into a FIFO
 * or device.
 */
#include "imageio/OutputFile.h"

#include <gtest/gtest.h>

#include <thread>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tavelo::imageio {
namespace {

// The lambda holds its own QByteArray, so it stays valid after the argument is gone. A short write
// counts as a failure too.
OutputFile::Writer writes(const QByteArray& bytes) {
    return [bytes](QIODevice& out) -> std::optional<QString> {
        if (out.write(bytes) != bytes.size()) {
            return out.errorString();
        }
        return std::nullopt;
    };
}

// A file that cannot be opened reads as empty. On a FIFO this blocks until a writer opens it and
// returns once the writer has closed its end.
QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// lstat looks at a link itself instead of its target, so a link replaced by a plain file is
// noticed. A path that does not exist gives 0.
mode_t kindOf(const QString& path) {
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & S_IFMT;
}

class OutputFileTest : public testing::Test {
protected:
    QTemporaryDir dir;
};

TEST_F(OutputFileTest, ARegularFileIsReplacedWholeThroughItsLink) {
    const QString target = dir.filePath("styled.png");
    const QString link = dir.filePath("link.png");
    ASSERT_FALSE(OutputFile::write(target, writes("old")));
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_FALSE(OutputFile::write(link, writes("new")));
    EXPECT_EQ(contentOf(target), "new");
    EXPECT_EQ(kindOf(link), mode_t(S_IFLNK));
}

TEST_F(OutputFileTest, AFailedWriteLeavesTheOldFileAndNoOther) {
    const QString path = dir.filePath("styled.png");
    ASSERT_FALSE(OutputFile::write(path, writes("old")));
    // The writer fails after it has already put out four bytes, so "half" must not reach the old
    // file.
    const auto error = OutputFile::write(path, [](QIODevice& out) -> std::optional<QString> {
        out.write("half");
        return QStringLiteral("out of memory");
    });
    EXPECT_EQ(error, "out of memory");
    EXPECT_EQ(contentOf(path), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"styled.png"});
}

TEST_F(OutputFileTest, AFifoIsWrittenIntoAndStaysAFifo) {
    const QString path = dir.filePath("out.fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QByteArray received;
    // The reader runs in its own thread because both ends of a FIFO wait for each other.
    std::thread reader([&] { received = contentOf(path); });
    const QByteArray bytes(200000, 'f');
    EXPECT_FALSE(OutputFile::write(path, writes(bytes)));
    // The join comes before the comparison, since the thread fills `received` until then.
    reader.join();
    EXPECT_EQ(received, bytes);
    EXPECT_EQ(kindOf(path), mode_t(S_IFIFO));
}

// With nobody to read, the write gives up after a while instead of waiting for ever, and the
// FIFO is left as it was.
TEST_F(OutputFileTest, AFifoNobodyReadsIsAnErrorNotAWait) {
    const QString path = dir.filePath("unread.fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(OutputFile::write(path, writes("x")), QStringLiteral("nothing reads from the FIFO"));
    EXPECT_EQ(kindOf(path), mode_t(S_IFIFO));
}

TEST_F(OutputFileTest, WhatCannotBeWrittenSaysWhy) {
    struct Case {
        const char* name;
        QString path;
        const char* error;
    } const cases[] = {
        {"directory", dir.path(), "is a directory"},
        {"folder missing", dir.filePath("missing/out.png"), nullptr},
    };
    for (const Case& c : cases) {
        const auto error = OutputFile::write(c.path, writes("x"));
        ASSERT_TRUE(error.has_value()) << c.name;
        // A null text means that some error is required but its wording is left open.
        if (c.error) {
            EXPECT_EQ(*error, c.error) << c.name;
        }
    }
    EXPECT_FALSE(OutputFile::write("/dev/null", writes("x")));
    // Still a character device: the write went into it and did not put a regular file in its
    // place.
    EXPECT_EQ(kindOf("/dev/null"), mode_t(S_IFCHR));
}

}  // namespace
}  // namespace tavelo::imageio
