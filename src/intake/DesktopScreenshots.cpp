#include "intake/DesktopScreenshots.h"

#include <limits>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace tavelo::intake {

bool DesktopScreenshots::isCandidate(const QString& fileName) {
    if (fileName.startsWith(u'.')) {
        return false;
    }
    const QString lower = fileName.toLower();
    if (QFileInfo(lower).suffix() != u"png") {
        return false;
    }
    return lower.startsWith(u"screenshot") || lower.startsWith(u"simulator");
}

std::optional<QString> DesktopScreenshots::findLatestScreenshot(const QString& folder) {
    const QDir dir(folder);
    // Only regular files (or links to them): a FIFO named like a screenshot would block
    // whoever opens it, and a folder is no picture.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Unsorted);
    std::optional<QString> latest;
    QDateTime latestTime;
    for (const QFileInfo& entry : entries) {
        if (!isCandidate(entry.fileName()) || !entry.isFile()) {
            continue;
        }
        QDateTime created = entry.birthTime();
        if (!created.isValid()) {
            created = entry.lastModified();
        }
        if (!created.isValid()) {
            created = QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::min() / 2);
        }
        if (!latest || created > latestTime) {
            latest = entry.absoluteFilePath();
            latestTime = created;
        }
    }
    return latest;
}

}  // namespace tavelo::intake
