#include "platform/portal/PortalPictureFile.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "platform/LogLine.h"

namespace tavelo::platform {

namespace {

// File times come from a coarse clock and some file systems keep them to 2 s (FAT on a memory
// card mounted as Pictures): a file written just after the request may look a little older.
constexpr int kTimeSlackSeconds = 2;

}  // namespace

PortalPictureFile::PortalPictureFile(QDateTime requestStarted)
    : requestStarted_(std::move(requestStarted)) {}

QString PortalPictureFile::fromAnswer(const QVariantMap& results) {
    const QUrl uri(results.value(QStringLiteral("uri")).toString());
    return uri.isLocalFile() ? uri.toLocalFile() : QString();
}

bool PortalPictureFile::isOwnPicture(const QString& file) const {
    if (file.isEmpty()) {
        return false;
    }
    const QFileInfo info(file);
    // isFile() follows links: a link is checked first, so neither it nor its target goes.
    if (info.isSymLink() || !info.isFile()) {
        return false;
    }
    return info.lastModified().toUTC() >= requestStarted_.addSecs(-kTimeSlackSeconds);
}

bool PortalPictureFile::removeIfOwn(const QString& file) const {
    if (!isOwnPicture(file)) {
        return false;
    }
    QFile picture(file);
    if (!picture.remove()) {
        logLine(QStringLiteral("⚠️ Could not remove the desktop's screenshot file '%1': %2")
                    .arg(file, picture.errorString()));
        return false;
    }
    return true;
}

}  // namespace tavelo::platform
