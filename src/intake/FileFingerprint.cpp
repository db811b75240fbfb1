#include "intake/FileFingerprint.h"

#include <QFile>

#include <sys/stat.h>

namespace tavelo::intake {

std::optional<FileFingerprint> FileFingerprint::of(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return std::nullopt;
    }
    return FileFingerprint{path, quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                           qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

}  // namespace tavelo::intake
