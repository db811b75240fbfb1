/*
 * Watches a single directory through an inotify descriptor and turns the kernel's records into Qt
 * signals. start() opens the descriptor and ties it to a QSocketNotifier, which calls readEvents()
 * from the event loop whenever records are waiting. Each such call drains the queue first and
 * emits afterwards, so a burst of creations gives one entriesChanged().
 */
#include "platform/files/DirectoryWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QFile>
#include <QSocketNotifier>

namespace tavelo::platform {

DirectoryWatch::DirectoryWatch(QObject* parent) : QObject(parent) {}

DirectoryWatch::~DirectoryWatch() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

int DirectoryWatch::start(const QString& path) {
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const QByteArray nativePath = QFile::encodeName(path);
    // IN_ONLYDIR makes the call below fail with ENOTDIR when the path names something other than a
    // directory.
    const uint32_t mask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                          IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    if (inotify_add_watch(fd, nativePath.constData(), mask) < 0) {
        // Saved first, since close() may overwrite errno.
        const int error = errno;
        ::close(fd);
        return error;
    }
    fd_ = fd;
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &DirectoryWatch::readEvents);
    return 0;
}

void DirectoryWatch::readEvents() {
    alignas(inotify_event) char buffer[16 * 1024];
    bool entries = false;
    bool removed = false;
    QStringList written;
    // The descriptor is non-blocking, so read() fails with EAGAIN once the queue is empty, and
    // that ends the loop.
    for (;;) {
        const ssize_t length = ::read(fd_, buffer, sizeof buffer);
        if (length <= 0) {
            break;
        }
        for (ssize_t offset = 0; offset < length;) {
            inotify_event event;
            std::memcpy(&event, buffer + offset, sizeof event);
            const char* name = buffer + offset + sizeof(inotify_event);
            if (event.mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)) {
                entries = true;
            }
            // IN_IGNORED arrives when the kernel itself drops the watch, for instance on
            // unmounting.
            if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                removed = true;
            }
            if ((event.mask & IN_CLOSE_WRITE) && event.len > 0) {
                // The kernel pads the name with zero bytes up to event.len, so the text ends at
                // the first of them.
                written << QFile::decodeName(
                    QByteArray(name, static_cast<int>(strnlen(name, event.len))));
            }
            // Records vary in length: a 16-byte header with a padded name of 16 bytes moves the
            // offset by 32.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
        }
    }
    if (entries) {
        emit entriesChanged();
    }
    for (const QString& fileName : written) {
        emit fileWritten(fileName);
    }
    if (removed) {
        notifier_->setEnabled(false);
        emit gone();
    }
}

}  // namespace tavelo::platform
