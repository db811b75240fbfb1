#pragma once

#include <memory>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QVariantMap>

namespace tavelo::test {

// A stand-in desktop portal on the test's private session bus: an object that answers as
// xdg-desktop-portal does, with a Request object path at once and the Response signal a little
// later, from a thread of its own so a caller that blocks for the answer still gets it.
class PortalStandIn {
public:
    PortalStandIn() = default;
    ~PortalStandIn() { stop(); }
    PortalStandIn(const PortalStandIn&) = delete;
    PortalStandIn& operator=(const PortalStandIn&) = delete;

    // Puts `portal` (taken over) on the bus as org.freedesktop.portal.Desktop; false when the
    // bus refused it.
    bool start(QObject* portal, QDBusConnection::RegisterOptions options) {
        bus_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName()));
        portal_.reset(portal);
        portal->moveToThread(&thread_);
        thread_.start();
        return bus_->isConnected() && bus_->registerObject(objectPath(), portal, options) &&
               bus_->registerService(serviceName());
    }
    // Takes the portal off the bus, as if it had gone away.
    void leaveBus() {
        if (bus_) {
            bus_->unregisterService(serviceName());
        }
    }
    void stop() {
        if (bus_) {
            leaveBus();
            bus_->unregisterObject(objectPath());
            bus_.reset();
            QDBusConnection::disconnectFromBus(connectionName());
        }
        thread_.quit();
        thread_.wait();
        portal_.reset();
    }
    // The Request path a portal creates for a call, from its caller and handle_token.
    static QString requestPath(const QDBusMessage& call, const QString& token) {
        QString sender = call.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    }
    // Sends the Response of the request at `path` after `delayMilliseconds`, as a portal does
    // once its dialog is answered. Call on the portal's thread.
    static void respondLater(QObject* portal, const QString& path, uint code,
                             const QVariantMap& results, int delayMilliseconds = 50) {
        QTimer::singleShot(delayMilliseconds, portal, [path, code, results] {
            QDBusConnection bus(connectionName());
            QDBusMessage response = QDBusMessage::createSignal(
                path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            response << code << results;
            bus.send(response);
        });
    }

    // Sends a signal (or any message) from the portal's own connection, so a receiver that
    // listens to the portal's name hears it.
    static bool send(const QDBusMessage& message) {
        return QDBusConnection(connectionName()).send(message);
    }

private:
    static QString connectionName() { return QStringLiteral("portal-stand-in"); }
    static QString serviceName() { return QStringLiteral("org.freedesktop.portal.Desktop"); }
    static QString objectPath() { return QStringLiteral("/org/freedesktop/portal/desktop"); }

    std::unique_ptr<QDBusConnection> bus_;
    std::unique_ptr<QObject> portal_;
    QThread thread_;
};

}  // namespace tavelo::test
