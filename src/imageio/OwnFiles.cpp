/*
 * Keeps one set of claimed paths for the whole process and answers whether a path is in it.
 * Claiming and asking build the same key before they take the lock, and entries are never removed.
 */
#include "imageio/OwnFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

namespace tavelo::imageio {

namespace {

// Relative and absolute spellings of one path name one entry.
QString normalised(const QString& path) {
    // Works on the text alone, without resolving symbolic links: in /tmp, "a/../b.png" becomes
    // "/tmp/b.png".
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

struct Registry {
    QMutex mutex;
    QSet<QString> paths;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

void OwnFiles::claim(const QString& path) {
    if (path.isEmpty()) {
        return;
    }
    const QString key = normalised(path);
    Registry& own = registry();
    const QMutexLocker lock(&own.mutex);
    own.paths.insert(key);
}

bool OwnFiles::isOwn(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    const QString key = normalised(path);
    Registry& own = registry();
    const QMutexLocker lock(&own.mutex);
    return own.paths.contains(key);
}

}  // namespace tavelo::imageio
