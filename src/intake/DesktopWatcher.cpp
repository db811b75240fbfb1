#include "intake/DesktopWatcher.h"

#include <QFileInfo>

#include "imageio/BackgroundImageLoad.h"
#include "intake/DesktopScreenshots.h"
#include "platform/LogLine.h"
#include "platform/files/DirectoryWatch.h"

namespace tavelo::intake {

DesktopWatcher::DesktopWatcher(QObject* parent) : QObject(parent) {}

DesktopWatcher::~DesktopWatcher() = default;

void DesktopWatcher::startMonitoringFolder(const QString& path) {
    auto* watch = new platform::DirectoryWatch(this);
    const int error = watch->start(path);
    if (error != 0) {
        delete watch;
        platform::logLine(QStringLiteral("⚠️ Unable to open directory at %1, errno: %2")
                              .arg(path)
                              .arg(error));
        return;
    }
    folder_ = path;
    watch_ = watch;
    connect(watch_, &platform::DirectoryWatch::entriesChanged, this,
            &DesktopWatcher::handleFolderChange);
    connect(watch_, &platform::DirectoryWatch::fileWritten, this,
            &DesktopWatcher::handleFileWritten);
}

void DesktopWatcher::handleFolderChange() {
    platform::logLine(QStringLiteral("🗂 Desktop folder changed"));
    loadNewest();
}

void DesktopWatcher::loadNewest() {
    if (loading_) {
        changedWhileLoading_ = true;
        return;
    }
    const std::optional<QString> latest = DesktopScreenshots::findLatestScreenshot(folder_);
    if (!latest || latest == lastProcessedPath_) {
        return;
    }
    const std::optional<FileFingerprint> fingerprint = FileFingerprint::of(*latest);
    if (!fingerprint || fingerprint == lastFailure_) {
        return;
    }
    loading_ = true;
    changedWhileLoading_ = false;
    imageio::BackgroundImageLoad::start(
        *latest, this, [this, fingerprint](const imageio::ImageFile::Loaded& loaded) {
            loading_ = false;
            if (loaded.image.isNull()) {
                // A file still being written fails too; the change that completes it gives it a
                // new fingerprint.
                lastFailure_ = fingerprint;
                platform::logLine(QStringLiteral("⚠️ Cannot load %1 yet: %2")
                                      .arg(QFileInfo(fingerprint->path).fileName(), loaded.error));
            } else if (FileFingerprint::of(fingerprint->path) == fingerprint) {
                lastProcessedPath_ = fingerprint->path;
                emit screenshotAccepted(fingerprint->path, loaded.image);
            }
            if (changedWhileLoading_ || FileFingerprint::of(fingerprint->path) != fingerprint) {
                loadNewest();
            }
        });
}

void DesktopWatcher::handleFileWritten(const QString& fileName) {
    // Tools that create the file first and fill it afterwards change no entry when they finish;
    // the finished write of a screenshot counts as the change that completes it.
    if (DesktopScreenshots::isCandidate(fileName)) {
        handleFolderChange();
    }
}

}  // namespace tavelo::intake
