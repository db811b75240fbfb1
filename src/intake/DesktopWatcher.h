#pragma once

#include <optional>

#include <QImage>
#include <QObject>
#include <QString>

#include "intake/FileFingerprint.h"

namespace tavelo::platform {
class DirectoryWatch;
}

namespace tavelo::intake {

// Watches the Desktop for the screenshots the desktop environment saves there and records the
// newest one it could load. Files load on a worker thread, one at a time; a file that failed to
// load is not tried again until it changes.
class DesktopWatcher : public QObject {
    Q_OBJECT
public:
    explicit DesktopWatcher(QObject* parent = nullptr);
    ~DesktopWatcher() override;

    // Starts the watch; a folder that cannot be watched is logged and left alone for the run.
    void startMonitoringFolder(const QString& path);
    // One change of the folder: logs it and starts loading the newest screenshot when it is new.
    void handleFolderChange();

    std::optional<QString> lastProcessedPath() const { return lastProcessedPath_; }

signals:
    void screenshotAccepted(const QString& path, const QImage& image);

private:
    void handleFileWritten(const QString& fileName);
    void loadNewest();

    platform::DirectoryWatch* watch_ = nullptr;
    QString folder_;
    std::optional<QString> lastProcessedPath_;
    bool loading_ = false;
    // A change seen while a load ran: the folder is looked at again once it ends.
    bool changedWhileLoading_ = false;
    std::optional<FileFingerprint> lastFailure_;
};

}  // namespace tavelo::intake
