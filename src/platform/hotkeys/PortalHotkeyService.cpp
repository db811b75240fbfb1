#include "platform/hotkeys/PortalHotkeyService.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>

#include "platform/LogLine.h"
#include "platform/hotkeys/KeyCodeMap.h"
#include "platform/hotkeys/ModifierBits.h"
#include "platform/portal/PortalNames.h"

namespace {

// One entry of the portal's shortcut lists: a(sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

}  // namespace

Q_DECLARE_METATYPE(PortalShortcut)

namespace tavelo::platform {

namespace {

QDBusMessage portalCall(const QString& method) {
    return QDBusMessage::createMethodCall(portal::service, portal::objectPath,
                                          portal::globalShortcutsInterface, method);
}

// Desktops show and store the id as text; keep it to printable ASCII without spaces.
bool isShortcutId(const QString& name) {
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.unicode() >= 0x21 && c.unicode() <= 0x7E;
    });
}

}  // namespace

std::unique_ptr<PortalHotkeyService> PortalHotkeyService::forSessionBus() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !isOffered(bus)) {
        return nullptr;
    }
    return std::make_unique<PortalHotkeyService>(bus);
}

bool PortalHotkeyService::isOffered(const QDBusConnection& bus) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        portal::service, portal::objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << portal::globalShortcutsInterface << QStringLiteral("version");
    // The portal starts on demand; give it a moment, but never hang the start-up.
    const QDBusMessage reply = QDBusConnection(bus).call(get, QDBus::Block, 3000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

PortalHotkeyService::PortalHotkeyService(const QDBusConnection& bus) : bus_(bus) {
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    bus_.connect(portal::service, portal::objectPath, portal::globalShortcutsInterface,
                 QStringLiteral("Activated"), this, SLOT(onActivated(QDBusMessage)));
}

PortalHotkeyService::~PortalHotkeyService() {
    bus_.disconnect(portal::service, portal::objectPath, portal::globalShortcutsInterface,
                    QStringLiteral("Activated"), this, SLOT(onActivated(QDBusMessage)));
    if (!sessionHandle_.isEmpty()) {
        bus_.call(QDBusMessage::createMethodCall(portal::service, sessionHandle_,
                                                 portal::sessionInterface, QStringLiteral("Close")),
                  QDBus::NoBlock);
    }
}

GlobalHotkeyService::Handle PortalHotkeyService::registerHotkey(quint32 keyCode,
                                                                quint32 modifierFlags,
                                                                const QString& name, quint32 id) {
    const Handle handle = nextHandle_++;
    if (!isShortcutId(name)) {
        logLine(
            QStringLiteral("⚠️ Hot key \"%1\" cannot be registered: not a valid shortcut id")
                .arg(name));
        return handle;
    }
    registrations_.emplace(handle, Registration{keyCode, modifierFlags, name, id});
    scheduleSync();
    return handle;
}

void PortalHotkeyService::unregisterHotkey(Handle handle) {
    if (registrations_.erase(handle)) {
        scheduleSync();
    }
}

void PortalHotkeyService::describeHotkey(const QString& name, const QString& description) {
    descriptions_[name] = description;
}

QString PortalHotkeyService::preferredTrigger(quint32 keyCode, quint32 modifierFlags) {
    QStringList parts;
    for (const ModifierBit& modifier : modifierBits) {
        if (modifierFlags & modifier.bit) {
            parts << QString::fromLatin1(modifier.portalName);
        }
    }
    const QByteArray keysym = KeyCodeMap::usKeysymName(keyCode);
    if (keysym.isEmpty()) {
        return QString();
    }
    parts << QString::fromLatin1(keysym);
    return parts.join(QLatin1Char('+'));
}

QList<PortalHotkeyService::Shortcut> PortalHotkeyService::wantedShortcuts() const {
    QList<Shortcut> shortcuts;
    for (const auto& [handle, registration] : registrations_) {
        const QString& id = registration.name;
        if (std::any_of(shortcuts.begin(), shortcuts.end(),
                        [&](const Shortcut& s) { return s.id == id; })) {
            continue;  // the first registration of a name is the one that fires
        }
        const auto description = descriptions_.find(id);
        shortcuts << Shortcut{id,
                              description != descriptions_.end()
                                  ? description->second
                                  : QStringLiteral("Tavelo %1").arg(id),
                              preferredTrigger(registration.keyCode, registration.modifierFlags)};
    }
    return shortcuts;
}

void PortalHotkeyService::scheduleSync() {
    // Re-registration unregisters and registers all hot keys in one go; bind once for all.
    if (!syncScheduled_) {
        syncScheduled_ = true;
        QTimer::singleShot(0, this, [this] {
            syncScheduled_ = false;
            sync();
        });
    }
}

void PortalHotkeyService::sync() {
    if (!pendingRequestPath_.isEmpty()) {
        return;  // synced again when the request in flight is answered
    }
    const QList<Shortcut> wanted = wantedShortcuts();
    if (!sessionHandle_.isEmpty() && wanted == boundShortcuts_) {
        return;
    }
    // Portals bind a session's shortcuts once: a changed set needs a fresh session.
    if (!sessionHandle_.isEmpty()) {
        bus_.call(QDBusMessage::createMethodCall(portal::service, sessionHandle_,
                                                 portal::sessionInterface, QStringLiteral("Close")),
                  QDBus::NoBlock);
        sessionHandle_.clear();
        boundShortcuts_.clear();
    }
    if (wanted.isEmpty()) {
        return;
    }
    QDBusMessage create = portalCall(QStringLiteral("CreateSession"));
    const QString token = expectResponse(SLOT(onSessionCreated(uint, QVariantMap)));
    create << QVariantMap{{QStringLiteral("handle_token"), token},
                          {QStringLiteral("session_handle_token"), token}};
    bus_.asyncCall(create);
}

QString PortalHotkeyService::expectResponse(const char* slot) {
    const QString token =
        QStringLiteral("tavelo_%1_%2").arg(QCoreApplication::applicationPid()).arg(++tokenCounter_);
    pendingRequestPath_ = portal::requestPath(bus_, token);
    bus_.connect(portal::service, pendingRequestPath_, portal::requestInterface,
                 QStringLiteral("Response"), this, slot);
    return token;
}

void PortalHotkeyService::onSessionCreated(uint response, const QVariantMap& results) {
    bus_.disconnect(portal::service, pendingRequestPath_, portal::requestInterface,
                    QStringLiteral("Response"), this, SLOT(onSessionCreated(uint, QVariantMap)));
    pendingRequestPath_.clear();
    const QVariant session = results.value(QStringLiteral("session_handle"));
    sessionHandle_ = session.canConvert<QDBusObjectPath>() && session.typeId() != QMetaType::QString
                         ? session.value<QDBusObjectPath>().path()
                         : session.toString();
    if (response != 0 || sessionHandle_.isEmpty()) {
        sessionHandle_.clear();
        if (!warned_) {
            warned_ = true;
            logLine(QStringLiteral("⚠️ The desktop refused a global shortcuts session"));
            logLine(QString::fromUtf8(bindingHint));
        }
        return;
    }
    requestedShortcuts_ = wantedShortcuts();
    QList<PortalShortcut> shortcuts;
    for (const Shortcut& shortcut : requestedShortcuts_) {
        QVariantMap properties{{QStringLiteral("description"), shortcut.description}};
        if (!shortcut.trigger.isEmpty()) {
            properties.insert(QStringLiteral("preferred_trigger"), shortcut.trigger);
        }
        shortcuts << PortalShortcut{shortcut.id, properties};
    }
    QDBusMessage bind = portalCall(QStringLiteral("BindShortcuts"));
    const QString token = expectResponse(SLOT(onShortcutsBound(uint, QVariantMap)));
    bind << QVariant::fromValue(QDBusObjectPath(sessionHandle_)) << QVariant::fromValue(shortcuts)
         << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
    bus_.asyncCall(bind);
}

void PortalHotkeyService::onShortcutsBound(uint response, const QVariantMap& results) {
    Q_UNUSED(results);
    bus_.disconnect(portal::service, pendingRequestPath_, portal::requestInterface,
                    QStringLiteral("Response"), this, SLOT(onShortcutsBound(uint, QVariantMap)));
    pendingRequestPath_.clear();
    if (response == 0) {
        boundShortcuts_ = requestedShortcuts_;
    } else if (!warned_) {
        warned_ = true;
        logLine(QStringLiteral("⚠️ The desktop did not bind the global hot keys"));
        logLine(QString::fromUtf8(bindingHint));
    }
    // Registrations may have changed while the portal was asked.
    if (response == 0 && wantedShortcuts() != boundShortcuts_) {
        scheduleSync();
    }
}

void PortalHotkeyService::onActivated(const QDBusMessage& message) {
    // (session handle, shortcut id, time stamp, options)
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2 || sessionHandle_.isEmpty() ||
        arguments[0].value<QDBusObjectPath>().path() != sessionHandle_) {
        return;
    }
    const QString shortcutId = arguments[1].toString();
    for (const auto& [handle, registration] : registrations_) {
        if (registration.name == shortcutId) {
            emit hotkeyPressed(registration.name, registration.id);
            return;
        }
    }
}

}  // namespace tavelo::platform
