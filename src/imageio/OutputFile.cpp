/*
 * Writes a file through a callback that fills a device, choosing the way by what the path already
 * names. A new path or a regular file goes through a temporary file that takes its place on
 * commit, while a FIFO, a character device or standard output is written through its descriptor.
 * The first failure ends the write and comes back as a text.
 */
#include "imageio/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QThread>

#include "imageio/OwnFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavelo::imageio {

namespace {

QString errnoText(int error) {
    if (error == EACCES || error == EPERM) {
        return QStringLiteral("permission denied");
    }
    return QString::fromLocal8Bit(std::strerror(error));
}

std::optional<QString> writeDescriptor(int fd, const OutputFile::Writer& writer) {
    if (::isatty(fd)) {
        return QStringLiteral("will not write a picture to a terminal");
    }
    QFile file;
    // The descriptor stays open when the QFile goes: writeInPlace closes it itself to see the
    // result, and standard output must outlive the call.
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        return file.errorString();
    }
    if (auto error = writer(file)) {
        return error;
    }
    // QFile buffers, so a failed write may show only here; left to the destructor, the error would
    // be lost.
    if (!file.flush()) {
        return file.errorString();
    }
    return std::nullopt;
}

// Opening a FIFO for writing waits for a reader; non-blocking, it fails at once without one.
// Waits a while for one to come.
int openFifo(const QByteArray& name) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        // ENXIO is how the open reports a FIFO without a reader, and only that is retried. The
        // time is checked after an attempt, so at least one is made.
        if (fd >= 0 || errno != ENXIO || waited.elapsed() > OutputFile::kReaderTimeoutMs) {
            // Only the open had to be non-blocking. Left set, the flag would make a write fail
            // once the pipe is full; cleared, the write waits for a slower reader.
            if (fd >= 0) {
                ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            }
            return fd;
        }
        QThread::msleep(20);
    }
}

std::optional<QString> writeInPlace(const QString& path, mode_t mode,
                                    const OutputFile::Writer& writer) {
    const QByteArray name = QFile::encodeName(path);
    const int fd =
        S_ISFIFO(mode) ? openFifo(name) : ::open(name.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return S_ISFIFO(mode) && errno == ENXIO ? QStringLiteral("nothing reads from the FIFO")
                                                : errnoText(errno);
    }
    std::optional<QString> error = writeDescriptor(fd, writer);
    // Closing can report a write that failed late, but an earlier error is kept because it is
    // nearer the cause.
    if (::close(fd) != 0 && !error) {
        error = errnoText(errno);
    }
    return error;
}

std::optional<QString> replaceAtomically(const QString& path, const OutputFile::Writer& writer) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    if (auto error = writer(file)) {
        // Drops the temporary file, so the path keeps what it held before.
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> OutputFile::write(const QString& path, const Writer& writer) {
    // Claimed before it exists: a folder watcher must never offer a picture Tavelo wrote.
    OwnFiles::claim(path);
    struct stat info {};
    // stat() follows symbolic links, so a link is judged by its target, and one whose target is
    // missing counts as a new path.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        if (errno != ENOENT) {
            return errnoText(errno);
        }
        return replaceAtomically(path, writer);
    }
    if (S_ISREG(info.st_mode)) {
        return replaceAtomically(path, writer);
    }
    if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) {
        return writeInPlace(path, info.st_mode, writer);
    }
    if (S_ISDIR(info.st_mode)) {
        return QStringLiteral("is a directory");
    }
    return QStringLiteral("is neither a regular file, a FIFO nor a character device");
}

std::optional<QString> OutputFile::writeStandardOutput(const Writer& writer) {
    // Text still in stdio's buffer must go out first, because the picture's bytes bypass that
    // buffer.
    std::fflush(stdout);
    return writeDescriptor(STDOUT_FILENO, writer);
}

}  // namespace tavelo::imageio
