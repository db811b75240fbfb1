/*
 * Makes one desktop portal call and waits for its answer, which comes in a separate Response
 * signal after the method reply. Each run has its own bus connection and token. No connection, a
 * failed call or a reply without arguments gives an absent result.
 */
#include "platform/portal/PortalRequest.h"

#include <atomic>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QRandomGenerator>

#include "platform/portal/PortalNames.h"
#include "platform/process/WhileHandlingEvents.h"

namespace tavelo::platform {

namespace {

constexpr int kCallTimeoutMilliseconds = 30 * 1000;

}  // namespace

std::optional<PortalRequestWaiter::Response> PortalRequest::run(const QString& interface,
                                                                const QString& method,
                                                                const QVariantList& arguments,
                                                                QVariantMap options,
                                                                int answerTimeoutMilliseconds) {
    // Connections are shared by name within the process, so the counter keeps concurrent runs from
    // getting, and then closing, each other's.
    static std::atomic<int> counter{0};
    const QString connectionName = QStringLiteral("tavelo-portal-%1").arg(counter.fetch_add(1));
    std::optional<PortalRequestWaiter::Response> response;
    {
        // A connection of this thread's own, so the answer arrives while the caller's thread
        // stays blocked.
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
        if (bus.isConnected()) {
            const QString token =
                QStringLiteral("tavelo%1").arg(QRandomGenerator::global()->generate());
            // The waiter gets the predicted request path before the call goes out, since the
            // answer may come right behind the reply.
            PortalRequestWaiter waiter(bus, portal::requestPath(bus, token));
            QDBusMessage call = QDBusMessage::createMethodCall(portal::service, portal::objectPath,
                                                               interface, method);
            // The options are this function's own copy, so the token never reaches the caller's
            // map.
            options.insert(QStringLiteral("handle_token"), token);
            call.setArguments(arguments);
            call << options;
            // This timeout covers only the method reply; the wait for the answer has its own
            // limit.
            const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMilliseconds);
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                // The path in the reply is the authoritative one, should the portal not use the
                // predicted path.
                waiter.listenOn(qvariant_cast<QDBusObjectPath>(reply.arguments().first()).path());
                response = waiter.wait(answerTimeoutMilliseconds);
            }
        }
    }
    // Reached on failure too, and only after the waiter and the local connection handle have been
    // destroyed at the end of the block.
    QDBusConnection::disconnectFromBus(connectionName);
    return response;
}

std::optional<PortalRequestWaiter::Response> PortalRequest::runWhileHandlingEvents(
    const QString& interface, const QString& method, const QVariantList& arguments,
    const QVariantMap& options, int answerTimeoutMilliseconds) {
    return whileHandlingEvents(
        [&] { return run(interface, method, arguments, options, answerTimeoutMilliseconds); });
}

}  // namespace tavelo::platform
