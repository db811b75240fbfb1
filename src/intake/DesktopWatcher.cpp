#include "intake/DesktopWatcher.h"

#include "imageio/ImageFile.h"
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
    const std::optional<QString> latest = DesktopScreenshots::findLatestScreenshot(folder_);
    if (!latest || latest == lastProcessedURL_) {
        return;
    }
    // A file still being written does not load yet; the change that completes it tries again.
    const imageio::ImageFile::Loaded loaded = imageio::ImageFile::load(*latest);
    if (loaded.image.isNull()) {
        return;
    }
    lastProcessedURL_ = *latest;
    emit screenshotAccepted(*latest, loaded.image);
}

void DesktopWatcher::handleFileWritten(const QString& fileName) {
    // Tools that create the file first and fill it afterwards change no entry when they finish;
    // the finished write of a screenshot counts as the change that completes it.
    if (DesktopScreenshots::isCandidate(fileName)) {
        handleFolderChange();
    }
}

}  // namespace tavelo::intake
