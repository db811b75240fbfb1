/*
 * Reads and deletes one entry of the desktop's permission store through blocking D-Bus calls.
 * state() translates the Lookup reply into one of its four states, and reset() sends
 * DeletePermission for the same table, id and app id. Nothing is cached, so each call asks the
 * store anew and may hold up the thread for five seconds.
 */
#include "platform/portal/ScreenshotPermission.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QMap>
#include <QStringList>

#include "platform/LogLine.h"

namespace tavelo::platform {

namespace {

const QString storeService = QStringLiteral("org.freedesktop.impl.portal.PermissionStore");
const QString storePath = QStringLiteral("/org/freedesktop/impl/portal/PermissionStore");
constexpr int kCallTimeoutMilliseconds = 5000;

QDBusMessage storeCall(const QString& method) {
    return QDBusMessage::createMethodCall(storeService, storePath, storeService, method);
}

}  // namespace

ScreenshotPermission::ScreenshotPermission(QDBusConnection bus) : bus_(std::move(bus)) {}

ScreenshotPermission::State ScreenshotPermission::state() const {
    if (!bus_.isConnected()) {
        return State::unknown;
    }
    QDBusMessage lookup = storeCall(QStringLiteral("Lookup"));
    lookup << QString::fromLatin1(table) << QString::fromLatin1(id);
    const QDBusMessage reply = bus_.call(lookup, QDBus::Block, kCallTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        // The store answers NotFound while nobody was ever asked.
        return reply.errorName() == u"org.freedesktop.portal.Error.NotFound" ? State::notAsked
                                                                             : State::unknown;
    }
    QMap<QString, QStringList> permissions;
    // The reply's first value is a map from app id to a list of strings, which has to be streamed
    // out of its QDBusArgument.
    reply.arguments().first().value<QDBusArgument>() >> permissions;
    const auto entry = permissions.constFind(QString());
    // An empty list counts as no answer, which also keeps first() below from running on an empty
    // list.
    if (entry == permissions.constEnd() || entry->isEmpty()) {
        return State::notAsked;
    }
    // Only the first string decides: "yes" gives granted, "no" gives denied.
    return entry->first() == u"yes" ? State::granted : State::denied;
}

bool ScreenshotPermission::reset() const {
    QDBusMessage remove = storeCall(QStringLiteral("DeletePermission"));
    remove << QString::fromLatin1(table) << QString::fromLatin1(id) << QString();
    const QDBusMessage reply = bus_.call(remove, QDBus::Block, kCallTimeoutMilliseconds);
    // NotFound means there was nothing to forget, so it counts as success.
    if (reply.type() != QDBusMessage::ReplyMessage &&
        reply.errorName() != u"org.freedesktop.portal.Error.NotFound") {
        logLine(QStringLiteral("❌ Could not reset the screenshot permission: %1")
                    .arg(reply.errorMessage()));
        return false;
    }
    return true;
}

}  // namespace tavelo::platform
