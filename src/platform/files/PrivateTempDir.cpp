#include "platform/files/PrivateTempDir.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace tavelo::platform {

namespace {

// The runtime directory counts only when it is a real directory of ours: the session manager
// makes it so, anything else is a stale or forged variable.
bool isOurDirectory(const QString& path) {
    struct stat info {};
    return !path.isEmpty() && QDir::isAbsolutePath(path) &&
           ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid();
}

}  // namespace

bool PrivateTempDir::makePrivateDirectory(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat linkInfo {};
    if (::lstat(name.constData(), &linkInfo) != 0 || !S_ISDIR(linkInfo.st_mode)) {
        return false;
    }
    // Checked and fixed through a descriptor of the directory itself, so nothing can be swapped
    // in between.
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
              info.st_dev == linkInfo.st_dev && info.st_ino == linkInfo.st_ino;
    if (ok && (info.st_mode & 07777) != 0700) {
        ok = ::fchmod(fd, 0700) == 0;
    }
    ::close(fd);
    return ok;
}

std::optional<QString> PrivateTempDir::path() {
    QStringList candidates;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isOurDirectory(runtime)) {
        candidates << QDir(runtime).filePath(QStringLiteral("tavelo"));
    }
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty() && QDir::isAbsolutePath(cache)) {
        const QString ours = QDir(cache).filePath(QStringLiteral("tavelo"));
        if (QDir().mkpath(ours)) {
            candidates << QDir(ours).filePath(QStringLiteral("tmp"));
        }
    }
    for (const QString& candidate : candidates) {
        if (makePrivateDirectory(candidate)) {
            return QDir::cleanPath(candidate);
        }
    }
    return std::nullopt;
}

}  // namespace tavelo::platform
