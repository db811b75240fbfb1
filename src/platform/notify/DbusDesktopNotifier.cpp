#include "platform/notify/DbusDesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>
#include <QVariantMap>

namespace tavelo::platform {

DbusDesktopNotifier::DbusDesktopNotifier(QDBusConnection connection, QString applicationName)
    : connection_(std::move(connection)), applicationName_(std::move(applicationName)) {}

void DbusDesktopNotifier::notify(const QString& title, const QString& body) {
    if (!connection_.isConnected()) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, serviceName,
                                                       QStringLiteral("Notify"));
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout):
    // a new notification each time, the service's own timeout.
    call << applicationName_ << quint32(0) << QStringLiteral("applications-graphics") << title
         << body << QStringList() << QVariantMap() << qint32(-1);
    // Sent without waiting: the user interface never stalls on a slow or missing service.
    connection_.asyncCall(call);
}

}  // namespace tavelo::platform
