/*
 * Turns the asynchronous Response signal of one portal request into a blocking wait. The
 * constructor subscribes to the request path, listenOn() can move the subscription, and
 * onResponse() stores what arrives in response_. wait() returns that stored value, or nullopt when
 * its event loop ended for another reason.
 */
#include "platform/portal/PortalRequestWaiter.h"

#include <QDBusServiceWatcher>
#include <QTimer>

#include "platform/portal/PortalNames.h"

namespace tavelo::platform {

PortalRequestWaiter::PortalRequestWaiter(QDBusConnection connection, QString requestPath)
    : connection_(std::move(connection)), requestPath_(std::move(requestPath)) {
    connectTo(requestPath_);
}

PortalRequestWaiter::~PortalRequestWaiter() {
    disconnectFrom(requestPath_);
}

void PortalRequestWaiter::listenOn(const QString& requestPath) {
    if (requestPath == requestPath_) {
        return;
    }
    // One path is subscribed at a time, so the old one must be dropped while requestPath_ still
    // names it.
    disconnectFrom(requestPath_);
    requestPath_ = requestPath;
    connectTo(requestPath_);
}

bool PortalRequestWaiter::connectTo(const QString& path) {
    return connection_.connect(portal::service, path, portal::requestInterface,
                               QStringLiteral("Response"), this,
                               SLOT(onResponse(uint, QVariantMap)));
}

void PortalRequestWaiter::disconnectFrom(const QString& path) {
    connection_.disconnect(portal::service, path, portal::requestInterface,
                           QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
}

std::optional<PortalRequestWaiter::Response> PortalRequestWaiter::wait(int timeoutMilliseconds) {
    // The signal may have been handled before this call; a loop started now would not be woken by
    // it again.
    if (response_) {
        return response_;
    }
    // A portal that crashes mid-request never answers; its leaving the bus ends the wait.
    QDBusServiceWatcher watcher(portal::service, connection_,
                                QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &loop_,
                     &QEventLoop::quit);
    // Only onResponse() fills response_, so this timer and the portal's departure end the loop
    // with nullopt as the result.
    QTimer::singleShot(timeoutMilliseconds, &loop_, &QEventLoop::quit);
    loop_.exec();
    return response_;
}

void PortalRequestWaiter::onResponse(uint code, const QVariantMap& results) {
    response_ = Response{code, results};
    loop_.quit();
}

}  // namespace tavelo::platform
