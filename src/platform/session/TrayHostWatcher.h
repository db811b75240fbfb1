#pragma once

#include <QObject>

class QDBusServiceWatcher;

namespace tavelo::platform {

// Notices when the desktop's tray host leaves the session bus (a panel that crashed or was
// removed), so the program can tell the user how to reach it without its icon.
class TrayHostWatcher : public QObject {
    Q_OBJECT
public:
    explicit TrayHostWatcher(QObject* parent = nullptr);

    // Whether a StatusNotifierWatcher is on the bus now (a restarted panel brings one back).
    bool trayHostPresent() const;

signals:
    // The StatusNotifierWatcher left the bus; whether another tray stands in is for the caller
    // to ask.
    void trayHostLeft();

private:
    QDBusServiceWatcher* watcher_;
};

}  // namespace tavelo::platform
