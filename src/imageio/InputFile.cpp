/*
 * Reads a file, a FIFO or standard input whole into memory under a byte limit, and reports
 * failures as texts. The kind of the opened descriptor decides how it is read: a regular file
 * straight through, a permitted stream with a poll before each read so that silence can time out.
 * A caller that accepts only regular files also has the path checked before it is opened.
 */
#include "imageio/InputFile.h"

#include <cerrno>
#include <cstring>

#include <QElapsedTimer>
#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavelo::imageio {

namespace {

// The most one read asks for, so the buffer grows with what arrives instead of taking the whole
// limit at once.
constexpr qint64 kPiece = qint64(1) << 20;

QString describeErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return QStringLiteral("no such file");
        case EACCES:
        case EPERM:
            return QStringLiteral("permission denied");
        default:
            return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString describeKind(mode_t mode) {
    if (S_ISDIR(mode)) {
        return QStringLiteral("is a directory");
    }
    if (S_ISFIFO(mode)) {
        return QStringLiteral("is a FIFO, not a regular file");
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return QStringLiteral("is a device, not a regular file");
    }
    if (S_ISSOCK(mode)) {
        return QStringLiteral("is a socket, not a regular file");
    }
    return QStringLiteral("is not a regular file");
}

QString tooLarge(qint64 limitBytes) {
    return QStringLiteral("the file is larger than the %1 MB limit")
        .arg(limitBytes / (1024 * 1024));
}

// Closes a descriptor this reader opened; standard input stays open.
class Descriptor {
public:
    // A failed open may be passed in as it is: the destructor skips a negative descriptor.
    Descriptor(int fd, bool owned) : fd_(fd), owned_(owned) {}
    ~Descriptor() {
        if (owned_ && fd_ >= 0) {
            ::close(fd_);
        }
    }
    // A copy would close the same descriptor a second time, by when the number may belong to
    // another file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
    bool owned_;
};

// Reads until the end, `limitBytes` at most. A stream waits up to `silenceTimeoutMs` for each
// piece; a regular file never waits.
InputFile::Read readAll(int fd, qint64 limitBytes, bool stream, int silenceTimeoutMs,
                        const QString& silentName) {
    InputFile::Read result;
    for (;;) {
        if (stream) {
            pollfd ready{fd, POLLIN, 0};
            // The wait starts afresh for each piece, so a slow stream that keeps delivering is
            // never cut off, however long it takes in total. An interrupting signal also restarts
            // it.
            const int polled = ::poll(&ready, 1, silenceTimeoutMs);
            if (polled < 0 && errno == EINTR) {
                continue;
            }
            if (polled == 0) {
                return {{},
                        QStringLiteral("nothing was written to %1 for %2 s")
                            .arg(silentName)
                            .arg(silenceTimeoutMs / 1000.0)};
            }
            if (polled < 0) {
                return {{}, describeErrno(errno)};
            }
        }
        // Asking for one byte past the limit tells a file that just fits from one too large. With
        // a limit of 10, the first read asks for 11; if 10 arrive, the next asks for 1, and
        // getting none means the file fits. Room never reaches zero, because passing the limit
        // returns below.
        const qint64 room = std::min(kPiece, limitBytes + 1 - result.bytes.size());
        const qsizetype before = result.bytes.size();
        result.bytes.resize(before + room);
        const ssize_t got = ::read(fd, result.bytes.data() + before, std::size_t(room));
        // Cuts the buffer back to the bytes received; a failed read returns -1 and counts as none,
        // so a retry starts from the same place.
        result.bytes.resize(before + std::max<qsizetype>(got, 0));
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return {{}, describeErrno(errno)};
        }
        // Zero bytes mean the end: of the file, or of a stream whose writers have all closed it.
        if (got == 0) {
            return result;
        }
        if (result.bytes.size() > limitBytes) {
            return {{}, tooLarge(limitBytes)};
        }
    }
}

}  // namespace

InputFile::Read InputFile::read(const QString& path, qint64 limitBytes, Accept accept,
                                int silenceTimeoutMs) {
    // "-" means standard input only where streams are accepted; otherwise it is an ordinary file
    // name.
    const bool standardInput = accept == Accept::alsoStreams && path == u"-";
    const QByteArray name = QFile::encodeName(path);
    if (!standardInput && accept == Accept::regularFiles) {
        // Checked before opening: even opening a FIFO wakes whoever waits to write into it.
        struct stat info {};
        if (::stat(name.constData(), &info) != 0) {
            return {{}, describeErrno(errno)};
        }
        if (!S_ISREG(info.st_mode)) {
            return {{}, describeKind(info.st_mode)};
        }
    }
    // Without O_NONBLOCK, opening a FIFO waits for a writer, with no way to give up.
    const Descriptor fd(
        standardInput ? STDIN_FILENO
                      : ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK),
        !standardInput);
    if (fd.get() < 0) {
        return {{}, describeErrno(errno)};
    }
    // Asks the descriptor, not the path, since the path may have come to name something else after
    // the check above. Where streams are accepted, this is the first look at the kind.
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return {{}, describeErrno(errno)};
    }
    if (S_ISREG(info.st_mode)) {
        // Refuses early on the stated size; readAll still counts the bytes, as the file may grow
        // while it is read.
        if (info.st_size > limitBytes) {
            return {{}, tooLarge(limitBytes)};
        }
        return readAll(fd.get(), limitBytes, false, 0, QString());
    }
    // A socket is accepted only as standard input. Devices are refused in both modes, and a
    // terminal on standard input gets a message of its own.
    const bool streamAllowed =
        accept == Accept::alsoStreams &&
        (S_ISFIFO(info.st_mode) || (standardInput && S_ISSOCK(info.st_mode)));
    if (!streamAllowed) {
        if (standardInput && ::isatty(fd.get())) {
            return {{}, QStringLiteral("standard input is a terminal, not a picture")};
        }
        return {{}, describeKind(info.st_mode)};
    }
    // Standard input may be blocking; poll() decides when a read cannot wait.
    return readAll(fd.get(), limitBytes, true, silenceTimeoutMs,
                   standardInput ? QStringLiteral("standard input") : QStringLiteral("the FIFO"));
}

}  // namespace tavelo::imageio
