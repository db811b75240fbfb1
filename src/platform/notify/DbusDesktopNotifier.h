#pragma once

#include <QDBusConnection>

#include "platform/notify/DesktopNotifier.h"

namespace tavelo::platform {

// Notifications through the freedesktop service `org.freedesktop.Notifications` on a D-Bus
// connection (the session bus unless another is given).
class DbusDesktopNotifier : public DesktopNotifier {
public:
    static inline const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");

    explicit DbusDesktopNotifier(QDBusConnection connection = QDBusConnection::sessionBus(),
                                 QString applicationName = QStringLiteral("Tavelo"));

    void notify(const QString& title, const QString& body) override;

private:
    QDBusConnection connection_;
    QString applicationName_;
};

}  // namespace tavelo::platform
