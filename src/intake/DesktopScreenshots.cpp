/*
 * Lists folders and picks out screenshots by name, then by age. Both the search for the newest
 * file and the plain listing go through candidateEntries, so they agree on what counts. Nothing is
 * kept between calls: each one reads the folders again.
 */
#include "intake/DesktopScreenshots.h"

#include <limits>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace tavelo::intake {

namespace {

// Only regular files (or links to them): a FIFO named like a screenshot would block whoever
// opens it, and a folder is no picture.
QFileInfoList candidateEntries(const QString& folder) {
    // Without QDir::Hidden, dot files are left out; Unsorted leaves the order to the file system,
    // so ties in time are not settled by name.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Unsorted);
    QFileInfoList candidates;
    for (const QFileInfo& entry : entries) {
        if (DesktopScreenshots::isCandidate(entry.fileName()) && entry.isFile()) {
            candidates << entry;
        }
    }
    return candidates;
}

QDateTime createdAt(const QFileInfo& entry) {
    QDateTime created = entry.birthTime();
    if (!created.isValid()) {
        created = entry.lastModified();
    }
    // With neither time known, the entry gets a valid time far in the past: it loses to dated
    // files but is still found when it is alone.
    if (!created.isValid()) {
        created = QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::min() / 2);
    }
    return created;
}

}  // namespace

bool DesktopScreenshots::isCandidate(const QString& fileName) {
    if (fileName.startsWith(u'.')) {
        return false;
    }
    const QString lower = fileName.toLower();
    // Only the last suffix counts: "screenshot.png.part" gives "part" and is refused, while
    // "Screenshot 1.2.PNG" passes.
    if (QFileInfo(lower).suffix() != u"png") {
        return false;
    }
    return lower.startsWith(u"screenshot") || lower.startsWith(u"simulator");
}

std::optional<QString> DesktopScreenshots::findLatestScreenshot(const QString& folder) {
    return findLatestScreenshot(QStringList{folder});
}

std::optional<QString> DesktopScreenshots::findLatestScreenshot(const QStringList& folders) {
    std::optional<QString> latest;
    QDateTime latestTime;
    for (const QString& folder : folders) {
        for (const QFileInfo& entry : candidateEntries(folder)) {
            const QDateTime created = createdAt(entry);
            if (!latest || created > latestTime) {
                latest = entry.absoluteFilePath();
                latestTime = created;
            }
        }
    }
    return latest;
}

QStringList DesktopScreenshots::candidatesIn(const QString& folder) {
    QStringList paths;
    for (const QFileInfo& entry : candidateEntries(folder)) {
        paths << entry.absoluteFilePath();
    }
    return paths;
}

}  // namespace tavelo::intake
