/*
 * Takes pictures of screens by asking KWin over D-Bus to write raw pixels into a pipe. Both public
 * reads get their output names from ScreenArea::current() and go through readScreen(), which sends
 * the write end with the call, drains the read end with readAll() and lets decode() check the
 * bytes against KWin's description. The calls block the thread that makes them. lastError_ carries
 * over between reads, so a failure that repeats unchanged is logged just once.
 */
#include "platform/capture/KWinScreenReader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QElapsedTimer>

#include "platform/LogLine.h"

namespace tavelo::platform {

namespace {

constexpr int kReplyTimeoutMilliseconds = 5000;
// KWin writes the pixels after its reply, from a thread of its own; a screen is a few megabytes.
constexpr int kPixelsTimeoutMilliseconds = 5000;

// Reads until the writer closes its end; false on a timeout or an error.
bool readAll(int fd, QByteArray& into, qsizetype expected) {
    // The size is only a reservation: reading goes on until end of file, and decode() judges
    // whether enough arrived.
    into.reserve(expected);
    QElapsedTimer clock;
    clock.start();
    char buffer[65536];
    for (;;) {
        // One deadline covers the whole transfer, so a slow trickle of bytes cannot stretch it:
        // 1200 ms in, the next poll waits at most 3800 ms.
        const qint64 left = kPixelsTimeoutMilliseconds - clock.elapsed();
        if (left <= 0) {
            return false;
        }
        pollfd wait{fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, int(left));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return false;
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // Zero bytes means that no write end is open any more, the one way this loop succeeds.
        if (got == 0) {
            return true;
        }
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return false;
        }
        into.append(buffer, got);
    }
}

}  // namespace

KWinScreenReader::KWinScreenReader(const QDBusConnection& bus) : bus_(bus) {}

bool KWinScreenReader::isOffered(const QDBusConnection& bus) {
    const QDBusConnectionInterface* names = bus.interface();
    return names && names->isServiceRegistered(QString::fromLatin1(serviceName)).value();
}

QImage KWinScreenReader::decode(const QVariantMap& results, const QByteArray& pixels) {
    if (results.value(QStringLiteral("type")).toString() != u"raw") {
        return QImage();
    }
    const qint64 width = results.value(QStringLiteral("width")).toLongLong();
    const qint64 height = results.value(QStringLiteral("height")).toLongLong();
    const qint64 stride = results.value(QStringLiteral("stride")).toLongLong();
    const int format = results.value(QStringLiteral("format")).toInt();
    // Missing keys convert to 0 and are rejected here. The upper bound keeps the int casts below
    // lossless, and the format number is taken as a QImage::Format value, so it must lie inside
    // that enum.
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768 ||
        format <= QImage::Format_Invalid || format >= QImage::NImageFormats) {
        return QImage();
    }
    const QImage::Format imageFormat = QImage::Format(format);
    // Bits round up to whole bytes: 1920 pixels at 32 bits need 7680 bytes, 10 pixels at 1 bit
    // need 2. A larger stride is accepted as row padding; a smaller one would make rows overlap.
    const qint64 rowBytes = (width * QImage::toPixelFormat(imageFormat).bitsPerPixel() + 7) / 8;
    if (stride < rowBytes || pixels.size() < stride * height) {
        return QImage();
    }
    // A view of the bytes first, then a copy that owns its pixels, in the format the program uses.
    const QImage view(reinterpret_cast<const uchar*>(pixels.constData()), int(width), int(height),
                      qsizetype(stride), imageFormat);
    return view.convertToFormat(QImage::Format_RGB32);
}

QImage KWinScreenReader::readScreen(const QString& output) {
    int fds[2];
    // O_CLOEXEC keeps the pipe out of child programs: one that inherited the write end would hold
    // it open, and readAll() would run into its timeout.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return QImage();
    }
    QDBusMessage reply;
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QString::fromLatin1(serviceName), QStringLiteral("/org/kde/KWin/ScreenShot2"),
            QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureScreen"));
        // QDBusUnixFileDescriptor duplicates the descriptor, so the original has to be closed here
        // as well, or the end of file would never come.
        call << output
             << QVariantMap{{QStringLiteral("include-cursor"), false},
                            {QStringLiteral("native-resolution"), true}}
             << QVariant::fromValue(QDBusUnixFileDescriptor(fds[1]));
        ::close(fds[1]);
        reply = bus_.call(call, QDBus::Block, kReplyTimeoutMilliseconds);
        // The message's copy of the write end closes with it: only then is the end of the
        // pixels seen.
    }
    QImage image;
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        const QVariantMap results = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
        // This is 0 when either key is missing; then nothing is read and the image stays null.
        const qint64 expected = results.value(QStringLiteral("stride")).toLongLong() *
                                results.value(QStringLiteral("height")).toLongLong();
        QByteArray pixels;
        if (expected > 0 && readAll(fds[0], pixels, qsizetype(expected))) {
            image = decode(results, pixels);
        }
        if (image.isNull() && lastError_ != u"pixels") {
            lastError_ = QStringLiteral("pixels");
            logLine(QStringLiteral("⚠️ KWin's screenshot of %1 could not be read").arg(output));
        }
    } else if (reply.errorName() != lastError_) {
        // Not granted (no installed desktop entry for this program), or no such screen.
        lastError_ = reply.errorName();
        logLine(QStringLiteral("ℹ️ KWin did not hand over the screen (%1); using the portal")
                    .arg(reply.errorName()));
    }
    ::close(fds[0]);
    return image;
}

QImage KWinScreenReader::readPrimaryScreen() {
    const std::vector<ScreenArea> screens = ScreenArea::current();
    return screens.empty() ? QImage() : readScreen(screens.front().name);
}

std::vector<ScreenPixels> KWinScreenReader::readScreens() {
    std::vector<ScreenPixels> read;
    for (const ScreenArea& screen : ScreenArea::current()) {
        QImage image = readScreen(screen.name);
        // All or nothing: one unreadable screen drops those already read, so the caller never gets
        // a partial desktop.
        if (image.isNull()) {
            return {};
        }
        // The selector shows each screen at its device pixels; KWin's native resolution is that.
        if (image.size() != screen.pixels.size()) {
            image =
                image.scaled(screen.pixels.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        read.push_back({screen, std::move(image)});
    }
    return read;
}

}  // namespace tavelo::platform
