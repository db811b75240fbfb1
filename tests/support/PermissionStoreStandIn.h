/*
 * Answers permission lookups and deletions over D-Bus from a single stored string. The test sets
 * and reads that string with keep and kept on its own thread, while handleMessage runs on thread_,
 * so a mutex guards it. start must be called before a client can find the service.
 */
#pragma once

#include <mutex>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMap>
#include <QStringList>
#include <QThread>

namespace tavelo::test {

// The desktop portal's permission store on the test's private session bus, holding the one
// entry Tavelo asks about: screenshots by host programs (app id ""). It answers from a thread
// of its own, so a caller that blocks the test's thread is still answered.
class PermissionStoreStandIn : public QDBusVirtualObject {
public:
    ~PermissionStoreStandIn() override {
        // This constructor looks up the connection that start opened under the same name; it does
        // not open another.
        QDBusConnection bus(name());
        bus.unregisterService(service());
        bus.unregisterObject(path());
        QDBusConnection::disconnectFromBus(name());
        thread_.quit();
        // The thread must have finished before the members go, because destroying a running
        // QThread aborts the program.
        thread_.wait();
    }
    bool start() {
        // Without this registration Qt cannot marshal the map that the Lookup reply carries.
        qDBusRegisterMetaType<QMap<QString, QStringList>>();
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name());
        moveToThread(&thread_);
        thread_.start();
        // The object is registered before the service name, so a client that sees the name already
        // finds the object behind it.
        return bus.registerVirtualObject(path(), this) && bus.registerService(service());
    }
    // The answer kept for host programs ("yes", "no"); null: no entry.
    void keep(const char* answer) {
        std::lock_guard lock(mutex_);
        kept_ = answer ? QString::fromLatin1(answer) : QString();
    }
    QString kept() {
        std::lock_guard lock(mutex_);
        return kept_;
    }

    QString introspect(const QString&) const override { return QString(); }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        std::lock_guard lock(mutex_);
        const QVariantList arguments = message.arguments();
        // The size is tested first, so a message with too few arguments is never indexed out of
        // range.
        const bool ours = arguments.size() >= 2 && arguments[0].toString() == u"screenshot" &&
                          arguments[1].toString() == u"screenshot";
        if (message.member() == u"Lookup") {
            if (!ours || kept_.isEmpty()) {
                return connection.send(message.createErrorReply(
                    QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                    QStringLiteral("No entry")));
            }
            // The map goes from app id to answers; the empty key is the id of host programs.
            const QMap<QString, QStringList> permissions{{QString(), {kept_}}};
            return connection.send(message.createReply(
                {QVariant::fromValue(permissions),
                 QVariant::fromValue(QDBusVariant(QVariant::fromValue(QByteArray())))}));
        }
        if (message.member() == u"DeletePermission") {
            if (ours && arguments.size() == 3 && arguments[2].toString().isEmpty()) {
                kept_.clear();
            }
            // The deletion is acknowledged even when nothing matched and kept_ was left alone.
            return connection.send(message.createReply());
        }
        // Returning false tells Qt that the call was not handled, and the caller gets an error
        // reply from Qt.
        return false;
    }

private:
    static QString name() { return QStringLiteral("permission-store-stand-in"); }
    static QString service() {
        return QStringLiteral("org.freedesktop.impl.portal.PermissionStore");
    }
    static QString path() { return QStringLiteral("/org/freedesktop/impl/portal/PermissionStore"); }

    std::mutex mutex_;
    QString kept_;
    QThread thread_;
};

}  // namespace tavelo::test
