#pragma once

#include <QDBusConnection>

#include "platform/files/FileOpener.h"

namespace tavelo::platform {

// Opens files through Qt's desktop services and shows them through the file manager's D-Bus
// service on `connection`.
class DesktopFileOpener : public FileOpener {
public:
    explicit DesktopFileOpener(QDBusConnection connection = QDBusConnection::sessionBus());

    void open(const QString& file) override;
    void showInFolder(const QString& file) override;

private:
    QDBusConnection connection_;
};

}  // namespace tavelo::platform
