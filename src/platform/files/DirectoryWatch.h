#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace tavelo::platform {

// Notifies, on the main thread, when entries of one directory are added, removed or renamed
// (inotify). Events read together are delivered as one change.
class DirectoryWatch : public QObject {
    Q_OBJECT
public:
    explicit DirectoryWatch(QObject* parent = nullptr);
    ~DirectoryWatch() override;

    // Starts watching; returns 0, or the system error number when the directory cannot be
    // watched (then nothing is ever reported).
    int start(const QString& path);

signals:
    void entriesChanged();
    // A file in the directory was closed after writing: its content is complete now.
    void fileWritten(const QString& fileName);
    // The directory itself was removed or moved away: nothing more is reported.
    void gone();

private:
    void readEvents();

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tavelo::platform
