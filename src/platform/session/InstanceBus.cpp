/*
 * Lets one process on the session bus act as the running instance and lets others pass commands to
 * it. claim() exports this object and then takes the service name; incoming calls are handed to
 * the showHome, capture and edit callbacks, each of which may be unset. callRunningInstance() is
 * the sending side: it looks for an owner of the name, calls the method and returns the reply as
 * text. There nullopt means that no instance could be reached.
 */
#include "platform/session/InstanceBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace tavelo::platform {

namespace {

// The one interface the object exports, named as the program.
constexpr const char* interfaceName = applicationId;
constexpr int callTimeoutMs = 10000;

}  // namespace

InstanceBus::InstanceBus(QObject* parent) : QObject(parent) {}

InstanceBus::~InstanceBus() {
    // Set only by a successful claim(), so an object that never got the name withdraws nothing.
    if (registered_) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(QString::fromLatin1(objectPath));
        bus.unregisterService(QString::fromLatin1(serviceName));
    }
}

InstanceBus::Claim InstanceBus::claim() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return Claim::noBus;
    }
    // The object is exported before the name is taken, because a call may arrive as soon as the
    // name is visible. The failure paths below withdraw it again.
    if (!bus.registerObject(QString::fromLatin1(objectPath), this,
                            QDBusConnection::ExportScriptableSlots)) {
        return Claim::noBus;
    }
    // Without queueing: when another instance owns the name the request fails at once.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(QString::fromLatin1(serviceName),
                                         QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        bus.unregisterObject(QString::fromLatin1(objectPath));
        return Claim::noBus;
    }
    if (reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        bus.unregisterObject(QString::fromLatin1(objectPath));
        return Claim::alreadyRunning;
    }
    registered_ = true;
    return Claim::claimed;
}

void InstanceBus::ShowHome() {
    if (showHome) {
        showHome();
    }
}

QString InstanceBus::Capture(const QString& mode) {
    return capture ? capture(mode) : QStringLiteral("This instance does not take screenshots.");
}

QString InstanceBus::Edit(const QString& path) {
    if (!edit) {
        return QStringLiteral("This instance does not open files.");
    }
    // A direct call from within the program has no message to reply to, so the outcome is dropped.
    if (!calledFromDBus()) {
        edit(path, [](const QString&) {});
        return QString();
    }
    // The bus waits for the answer while the event loop goes on.
    setDelayedReply(true);
    // message() and connection() belong to the call being handled, so copies are kept for a
    // callback that may run after Edit() has returned. Until `edit` invokes it the caller gets no
    // answer, and callRunningInstance() gives up after 10000 ms.
    edit(path, [request = message(), bus = connection()](const QString& refusal) {
        bus.send(request.createReply(refusal));
    });
    // Not sent to the caller, because the reply was marked as delayed.
    return QString();
}

std::optional<QString> InstanceBus::callRunningInstance(const QString& method,
                                                        const QString& argument) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return std::nullopt;
    }
    // A call to a name without an owner can make the bus start a program for it, so ownership is
    // checked first.
    const QDBusReply<bool> owned =
        bus.interface()->isServiceRegistered(QString::fromLatin1(serviceName));
    if (!owned.isValid() || !owned.value()) {
        return std::nullopt;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(serviceName), QString::fromLatin1(objectPath),
        QString::fromLatin1(interfaceName), method);
    // A null argument sends none, as ShowHome needs, while an empty but non-null string is still
    // sent.
    if (!argument.isNull()) {
        message << argument;
    }
    const QDBusMessage reply = bus.call(message, QDBus::Block, callTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        // The name vanished between the check and the call: as if none ran.
        if (reply.errorName() == u"org.freedesktop.DBus.Error.ServiceUnknown") {
            return std::nullopt;
        }
        // Said in the program's words, not the bus library's.
        if (reply.errorName() == u"org.freedesktop.DBus.Error.NoReply" ||
            reply.errorName() == u"org.freedesktop.DBus.Error.Timeout") {
            return QStringLiteral("the running Tavelo did not answer; try again in a moment");
        }
        return reply.errorMessage();
    }
    // ShowHome returns nothing, so its reply has no arguments and the result is a null string, not
    // nullopt.
    if (!reply.arguments().isEmpty()) {
        return reply.arguments().constFirst().toString();
    }
    return QString();
}

}  // namespace tavelo::platform
