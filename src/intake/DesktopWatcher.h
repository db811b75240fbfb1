#pragma once

#include <optional>

#include <QImage>
#include <QObject>
#include <QString>

namespace tavelo::platform {
class DirectoryWatch;
}

namespace tavelo::intake {

// Watches the Desktop for the screenshots the desktop environment saves there and records the
// newest one it could load.
class DesktopWatcher : public QObject {
    Q_OBJECT
public:
    explicit DesktopWatcher(QObject* parent = nullptr);
    ~DesktopWatcher() override;

    // Starts the watch; a folder that cannot be watched is logged and left alone for the run.
    void startMonitoringFolder(const QString& path);
    // One change of the folder: logs it and accepts the newest screenshot when it is new.
    void handleFolderChange();

    std::optional<QString> lastProcessedURL() const { return lastProcessedURL_; }

signals:
    void screenshotAccepted(const QString& path, const QImage& image);

private:
    void handleFileWritten(const QString& fileName);

    platform::DirectoryWatch* watch_ = nullptr;
    QString folder_;
    std::optional<QString> lastProcessedURL_;
};

}  // namespace tavelo::intake
