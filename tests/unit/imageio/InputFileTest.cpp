/*
 * Exercises reading an input path whole into memory, under a byte limit and a choice of whether
 * streams are accepted. The fixture creates files and FIFOs in a temporary folder, and each test
 * checks the returned pair of bytes and error text, where an empty error means success. The FIFO
 * tests depend on timing: one feeds the pipe from a second thread, the other passes a short
 * timeout and has no writer.
 */
#include "imageio/InputFile.h"

#include <gtest/gtest.h>

#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tavelo::imageio {
namespace {

// 1,048,576 bytes, which the error text below calls "1 MB".
constexpr qint64 kLimit = 1 << 20;

class InputFileTest : public testing::Test {
protected:
    // The file is closed when the local QFile is destroyed, so its bytes are written out before
    // the caller uses the path.
    QString put(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QString fifo(const QString& name) {
        const QString path = dir.filePath(name);
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(InputFileTest, WhatCannotBeReadSaysWhy) {
    const QString fifoPath = fifo("screenshot.png");
    // Each case must give its exact message and no bytes. The device is /dev/zero, which has no
    // end, so reading until the end of the data would not finish; the large file is 2 MB against a
    // limit of 1 MB.
    struct Case {
        const char* name;
        QString path;
        InputFile::Accept accept;
        qint64 limit;
        const char* error;
    } const cases[] = {
        {"missing file", dir.filePath("nope.png"), InputFile::Accept::alsoStreams, kLimit,
         "no such file"},
        {"missing folder", dir.filePath("nope/x.png"), InputFile::Accept::regularFiles, kLimit,
         "no such file"},
        {"directory", dir.path(), InputFile::Accept::alsoStreams, kLimit, "is a directory"},
        // Refused before it is opened: opening would already stall on a FIFO or wake its writer.
        {"FIFO found, not named", fifoPath, InputFile::Accept::regularFiles, kLimit,
         "is a FIFO, not a regular file"},
        {"device", "/dev/zero", InputFile::Accept::alsoStreams, kLimit,
         "is a device, not a regular file"},
        {"larger than the limit", put("big.png", QByteArray(2 * 1024 * 1024, 'x')),
         InputFile::Accept::regularFiles, kLimit, "the file is larger than the 1 MB limit"},
    };
    for (const Case& c : cases) {
        const InputFile::Read read = InputFile::read(c.path, c.limit, c.accept);
        EXPECT_EQ(read.error, QString::fromUtf8(c.error)) << c.name;
        EXPECT_TRUE(read.bytes.isEmpty()) << c.name;
    }
}

TEST_F(InputFileTest, AnUnreadableFileIsNotReportedMissing) {
    // Root passes permission checks, so the read below would succeed and the test would fail.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    const QString path = put("secret.png", "data");
    // Leaves the owner with write permission and takes reading away, while the file still exists.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    EXPECT_EQ(InputFile::read(path, kLimit, InputFile::Accept::regularFiles).error,
              "permission denied");
}

TEST_F(InputFileTest, ARegularFileIsReadWhole) {
    // The odd 17 bytes keep the size off any round block size, and the 4 MB limit below leaves
    // room for it.
    QByteArray bytes(3 * 1024 * 1024 + 17, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // The pattern runs through all 256 byte values before it repeats, so lost or shifted bytes
        // show up in the comparison.
        bytes[i] = char(i * 7);
    }
    const InputFile::Read read =
        InputFile::read(put("shot.png", bytes), 4 * kLimit, InputFile::Accept::regularFiles);
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.bytes, bytes);
}

TEST_F(InputFileTest, ANamedFifoIsReadOnceItsWriterIsDone) {
    const QString path = fifo("in.fifo");
    const QByteArray bytes(300000, 'p');
    // Opening a FIFO for writing blocks until someone opens it for reading, so the writer needs
    // its own thread.
    std::thread writer([&] {
        QFile fifo(path);
        ASSERT_TRUE(fifo.open(QIODevice::WriteOnly));
        // In pieces, with pauses, as a slow producer writes.
        for (int i = 0; i < 3; ++i) {
            fifo.write(bytes.mid(i * 100000, 100000));
            fifo.flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    const InputFile::Read read = InputFile::read(path, kLimit, InputFile::Accept::alsoStreams);
    // The thread uses locals by reference and has to be joined before it is destroyed, or the
    // program terminates.
    writer.join();
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.bytes, bytes);
}

TEST_F(InputFileTest, AFifoNobodyWritesToIsGivenUp) {
    const InputFile::Read read =
        InputFile::read(fifo("silent.fifo"), kLimit, InputFile::Accept::alsoStreams, 200);
    // The 200 passed above is in milliseconds, hence 0.2 s.
    EXPECT_EQ(read.error, "nothing was written to the FIFO for 0.2 s");
}

}  // namespace
}  // namespace tavelo::imageio
