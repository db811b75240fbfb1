/*
 * Watches folders and announces a new screenshot once it has settled and reads as a complete PNG.
 * Changes in the watched folders lead to folderChanged, which gathers a burst behind one timer;
 * when that fires, lookAtNewest searches all of folders_ and offers at most one file. A folder
 * that is missing or disappears is awaited through a watch on its nearest existing ancestor, which
 * gives way to a real watch when the folder appears.
 */
#include "intake/DesktopWatcher.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "imageio/OwnFiles.h"
#include "imageio/PngFileHeader.h"
#include "intake/DesktopScreenshots.h"
#include "platform/LogLine.h"
#include "platform/files/DirectoryWatch.h"

namespace tavelo::intake {

namespace {

// Climbs until a folder exists: for /a/b/c with only /a present it returns /a. The root is its own
// parent, which ends the loop, with an empty result if even that is no folder.
QString nearestExistingFolder(QString path) {
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path) {
            return {};
        }
        path = parent;
    }
    return path;
}

}  // namespace

DesktopWatcher::DesktopWatcher(QObject* parent) : QObject(parent) {
    settle_.setSingleShot(true);
    connect(&settle_, &QTimer::timeout, this, &DesktopWatcher::lookAtNewest);
}

DesktopWatcher::~DesktopWatcher() = default;

void DesktopWatcher::startMonitoringFolder(const QString& path) {
    watch(path, QStringLiteral("Desktop"), true);
}

void DesktopWatcher::startMonitoringFolderOnceItExists(const QString& path) {
    if (QFileInfo(path).isDir()) {
        watch(path, QFileInfo(path).fileName(), true);
        return;
    }
    awaitFolder(path);
}

bool DesktopWatcher::watch(const QString& path, const QString& label, bool countExisting) {
    auto* watch = new platform::DirectoryWatch(this);
    const int error = watch->start(path);
    if (error != 0) {
        delete watch;
        platform::logLine(QStringLiteral("⚠️ Unable to open directory at %1, errno: %2")
                              .arg(path)
                              .arg(error));
        return false;
    }
    folders_ << path;
    if (countExisting) {
        for (const QString& file : DesktopScreenshots::candidatesIn(path)) {
            // Keyed by path but compared by fingerprint, so an old file that is rewritten later
            // can still be offered.
            if (const std::optional<FileFingerprint> fingerprint = FileFingerprint::of(file)) {
                existing_.insert(file, *fingerprint);
            }
        }
    }
    connect(watch, &platform::DirectoryWatch::entriesChanged, this,
            [this, label] { folderChanged(label); });
    // Removed or moved away (a user tidying up; the desktop makes it again with its next
    // screenshot): waited for again, as at start.
    connect(watch, &platform::DirectoryWatch::gone, this, [this, watch, path] {
        // Deleted later because this runs inside the watch's own signal. The path leaves folders_
        // too, and watch() adds it again when the folder returns.
        watch->deleteLater();
        folders_.removeAll(path);
        platform::logLine(
            QStringLiteral("🗂 %1 is gone; waiting for it to appear again").arg(path));
        awaitFolder(path);
    });
    // Tools that create the file first and fill it afterwards change no entry when they finish;
    // the finished write of a screenshot counts as the change that completes it.
    connect(watch, &platform::DirectoryWatch::fileWritten, this,
            [this, label](const QString& fileName) {
                if (DesktopScreenshots::isCandidate(fileName)) {
                    folderChanged(label);
                }
            });
    return true;
}

void DesktopWatcher::awaitFolder(const QString& path) {
    const QString parent = nearestExistingFolder(QFileInfo(path).absolutePath());
    auto* watch = new platform::DirectoryWatch(this);
    if (parent.isEmpty() || watch->start(parent) != 0) {
        delete watch;
        platform::logLine(QStringLiteral("⚠️ Cannot wait for %1 to appear").arg(path));
        return;
    }
    connect(watch, &platform::DirectoryWatch::entriesChanged, this, [this, watch, path, parent] {
        if (QFileInfo(path).isDir()) {
            watch->deleteLater();
            // Everything in a folder that has just appeared is new, and may be there already.
            if (this->watch(path, QFileInfo(path).fileName(), false)) {
                platform::logLine(QStringLiteral("🗂 Watching %1 for screenshots").arg(path));
                // Files already inside cause no event on the new watch, so the first look is asked
                // for here.
                folderChanged(QFileInfo(path).fileName());
            }
        } else if (nearestExistingFolder(QFileInfo(path).absolutePath()) != parent) {
            // A folder on the way was made (or removed): wait one level closer.
            watch->deleteLater();
            awaitFolder(path);
        }
    });
}

void DesktopWatcher::folderChanged(const QString& label) {
    platform::logLine(QStringLiteral("🗂 %1 folder changed").arg(label));
    // The clock starts with the first change of a burst, while each further change restarts the
    // timer. The wait is kSettleMs or what remains of kLongestWaitMs, whichever is less, and 0
    // once that is used up, so steady changes cannot put off the look forever.
    if (!settle_.isActive()) {
        gathering_.start();
    }
    const qint64 left = kLongestWaitMs - gathering_.elapsed();
    settle_.start(int(std::clamp<qint64>(left, 0, kSettleMs)));
}

void DesktopWatcher::lookAtNewest() {
    const std::optional<QString> latest = DesktopScreenshots::findLatestScreenshot(folders_);
    if (!latest || latest == lastProcessedPath_) {
        return;
    }
    const std::optional<FileFingerprint> fingerprint = FileFingerprint::of(*latest);
    // A file that failed is not read or logged again until its fingerprint changes.
    if (!fingerprint || fingerprint == lastFailure_) {
        return;
    }
    if (existing_.value(*latest) == *fingerprint) {
        return;
    }
    if (imageio::OwnFiles::isOwn(*latest)) {
        // Remembered as processed, so later changes in the folder return early instead of logging
        // it again.
        lastProcessedPath_ = latest;
        platform::logLine(QStringLiteral("🗂 %1 is Tavelo's own; not offered")
                              .arg(QFileInfo(*latest).fileName()));
        return;
    }
    const imageio::PngFileHeader::Read header = imageio::PngFileHeader::read(*latest);
    if (header.state != imageio::PngFileHeader::State::complete) {
        // A file still being written gets a new fingerprint from the write that completes it.
        lastFailure_ = fingerprint;
        platform::logLine(QStringLiteral("⚠️ Cannot load %1 yet: %2")
                              .arg(QFileInfo(*latest).fileName(), header.error));
        return;
    }
    // Set before the signal, so a look started from a receiver does not offer the same path twice.
    lastProcessedPath_ = latest;
    emit screenshotArrived(*latest, header.size);
}

}  // namespace tavelo::intake
