#pragma once

#include <optional>

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "intake/FileFingerprint.h"

namespace tavelo::platform {
class DirectoryWatch;
}

namespace tavelo::intake {

// Watches the folders where the desktop saves its own screenshots (the Desktop, the Pictures
// "Screenshots" folder) and announces each new one. A file is judged by its header alone, so a
// picture nobody asked to see is never decoded. Only files that arrive during the run count,
// never Tavelo's own (imageio::OwnFiles), and never a file still being written. The folders are
// looked at once changes have paused for a moment, so a burst of files is announced once, as its
// newest; a stream of changes that never pauses is looked at every kLongestWaitMs all the same.
class DesktopWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int kSettleMs = 300;
    static constexpr int kLongestWaitMs = 1500;

    explicit DesktopWatcher(QObject* parent = nullptr);
    ~DesktopWatcher() override;

    // Starts watching the Desktop; a folder that cannot be watched is logged and left alone for
    // the run.
    void startMonitoringFolder(const QString& path);
    // Watches a folder the desktop creates with its first screenshot: from now on if it exists,
    // else from the moment it appears (its nearest existing parent is watched until then).
    void startMonitoringFolderOnceItExists(const QString& path);

    QStringList watchedFolders() const { return folders_; }
    std::optional<QString> lastProcessedPath() const { return lastProcessedPath_; }

signals:
    // A new, complete screenshot of `size` pixels, not read beyond its header.
    void screenshotArrived(const QString& path, QSize size);

private:
    bool watch(const QString& path, const QString& label, bool countExisting);
    void awaitFolder(const QString& path);
    void folderChanged(const QString& label);
    void lookAtNewest();

    QStringList folders_;
    // The screenshots there before the watch began: the user has seen those.
    QHash<QString, FileFingerprint> existing_;
    std::optional<QString> lastProcessedPath_;
    std::optional<FileFingerprint> lastFailure_;
    QTimer settle_;
    // Since the first change the pending look gathers.
    QElapsedTimer gathering_;
};

}  // namespace tavelo::intake
