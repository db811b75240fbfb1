/*
 * Binds global hot keys through the desktop portal's shortcut interface on D-Bus. Registering and
 * unregistering edit a table and schedule one sync, which compares the wanted shortcuts with the
 * bound ones and, if they differ, closes the old session and asks for a new one. The answer comes
 * later: onSessionCreated either takes the bound shortcuts from it or sends a bind request that
 * onShortcutsBound finishes. One request is in flight at a time, marked by pendingRequestPath_,
 * with requestedShortcuts_ holding what it asked for. Key presses arrive as signals, are matched
 * to the current session and leave as hotkeyPressed.
 */
#include "platform/hotkeys/PortalHotkeyService.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QKeySequence>
#include <QProcess>
#include <QTimer>

#include "platform/LogLine.h"
#include "platform/hotkeys/KeyCodeMap.h"
#include "platform/hotkeys/ModifierBits.h"
#include "platform/portal/PortalNames.h"
#include "platform/process/ExecutableSearch.h"

namespace {

// One entry of the portal's shortcut lists: a(sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

// Fields go out in signature order, string then map; the structure calls wrap them in the brackets
// of (sa{sv}). The reader below must keep the same order.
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

// The macro specialises a Qt template and must stand at global scope; QVariant needs it to carry
// the type.
Q_DECLARE_METATYPE(PortalShortcut)

namespace tavelo::platform {

namespace {

QDBusMessage portalCall(const QString& method) {
    return QDBusMessage::createMethodCall(portal::service, portal::objectPath,
                                          portal::globalShortcutsInterface, method);
}

// Desktops show and store the id as text; keep it to printable ASCII without spaces.
bool isShortcutId(const QString& name) {
    // all_of is true for an empty string, hence the separate test. The range starts after the
    // space (0x20), so "open window" is refused and "open-window" passes.
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.unicode() >= 0x21 && c.unicode() <= 0x7E;
    });
}

// The portal's shortcut list as sent and answered: id with its properties.
QList<PortalShortcut> shortcutList(const QVariant& value) {
    // A list that came over D-Bus is still packed in a QDBusArgument and has to be unpacked;
    // otherwise the variant is read as the plain list type.
    if (value.canConvert<QDBusArgument>()) {
        return qdbus_cast<QList<PortalShortcut>>(value.value<QDBusArgument>());
    }
    return value.value<QList<PortalShortcut>>();
}

// The combination as Qt writes keys ("Ctrl+^"), to compare with what a desktop says it bound.
QKeySequence keySequence(quint32 keyCode, quint32 modifierFlags,
                         PortalHotkeyService::TriggerStyle style) {
    QString text;
    const QString shiftedCharacter = KeyCodeMap::usShiftedCharacter(keyCode);
    // Ctrl+Shift with code 22 becomes "Ctrl+^" in shiftedSymbol style, since the symbol already
    // implies Shift, and "Ctrl+Shift+6" otherwise. This must choose the same way as
    // preferredTrigger, or a key bound as asked would look like a different one.
    const bool shiftedSymbol = style == PortalHotkeyService::TriggerStyle::shiftedSymbol &&
                               (modifierFlags & shiftModifier) && !shiftedCharacter.isEmpty();
    for (const ModifierBit& modifier : modifierBits) {
        if ((modifierFlags & modifier.bit) && !(shiftedSymbol && modifier.bit == shiftModifier)) {
            text += QKeySequence(modifier.qtModifier).toString(QKeySequence::PortableText);
        }
    }
    text +=
        shiftedSymbol ? shiftedCharacter : QString::fromLatin1(KeyCodeMap::usKeysymName(keyCode));
    return QKeySequence::fromString(text, QKeySequence::PortableText);
}

}  // namespace

std::unique_ptr<PortalHotkeyService> PortalHotkeyService::forSessionBus(TriggerStyle style) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !isOffered(bus)) {
        return nullptr;
    }
    return std::make_unique<PortalHotkeyService>(bus, style);
}

bool PortalHotkeyService::isOffered(const QDBusConnection& bus) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        portal::service, portal::objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << portal::globalShortcutsInterface << QStringLiteral("version");
    // The portal starts on demand; give it a moment, but never hang the start-up.
    const QDBusMessage reply = QDBusConnection(bus).call(get, QDBus::Block, 3000);
    // A reply shows that the interface answers; the version itself is not used. An error or a
    // time-out after 3 seconds gives another message type and so false.
    return reply.type() == QDBusMessage::ReplyMessage;
}

PortalHotkeyService::PortalHotkeyService(const QDBusConnection& bus, TriggerStyle style)
    : bus_(bus), style_(style) {
    // Both types need their D-Bus operators registered before a shortcut list is sent or unpacked.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    // Connected once for the object's life, before there is a session; the handlers compare the
    // session handle, so sessions can come and go.
    bus_.connect(portal::service, portal::objectPath, portal::globalShortcutsInterface,
                 QStringLiteral("Activated"), this, SLOT(onActivated(QDBusMessage)));
    bus_.connect(portal::service, portal::objectPath, portal::globalShortcutsInterface,
                 QStringLiteral("ShortcutsChanged"), this, SLOT(onShortcutsChanged(QDBusMessage)));
}

PortalHotkeyService::~PortalHotkeyService() {
    bus_.disconnect(portal::service, portal::objectPath, portal::globalShortcutsInterface,
                    QStringLiteral("Activated"), this, SLOT(onActivated(QDBusMessage)));
    bus_.disconnect(portal::service, portal::objectPath, portal::globalShortcutsInterface,
                    QStringLiteral("ShortcutsChanged"), this,
                    SLOT(onShortcutsChanged(QDBusMessage)));
    // Sent without waiting, unlike the close in sync, because no new session follows that would
    // need the token freed.
    if (!sessionHandle_.isEmpty()) {
        bus_.call(QDBusMessage::createMethodCall(portal::service, sessionHandle_,
                                                 portal::sessionInterface, QStringLiteral("Close")),
                  QDBus::NoBlock);
    }
}

GlobalHotkeyService::Handle PortalHotkeyService::registerHotkey(quint32 keyCode,
                                                                quint32 modifierFlags,
                                                                const QString& name, quint32 id) {
    // A refused name uses up a handle too; unregistering that handle finds nothing and changes
    // nothing.
    const Handle handle = nextHandle_++;
    if (!isShortcutId(name)) {
        logLine(
            QStringLiteral("⚠️ Hot key \"%1\" cannot be registered: not a valid shortcut id")
                .arg(name));
        return handle;
    }
    registrations_.emplace(handle, Registration{keyCode, modifierFlags, name, id});
    setStatus(name, HotkeyStatus{});
    scheduleSync();
    return handle;
}

void PortalHotkeyService::unregisterHotkey(Handle handle) {
    if (registrations_.erase(handle)) {
        scheduleSync();
    }
}

void PortalHotkeyService::describeHotkey(const QString& name, const QString& description) {
    // Stores the text without a sync. It goes out with the next session request, so a key should
    // be described before control returns to the event loop after registering it.
    descriptions_[name] = description;
}

HotkeyStatus PortalHotkeyService::status(const QString& name) const {
    const auto found = statuses_.find(name);
    return found != statuses_.end() ? found->second : HotkeyStatus{};
}

void PortalHotkeyService::applyRemedy(HotkeyRemedy remedy) {
    if (remedy != HotkeyRemedy::openDesktopSettings) {
        return;
    }
    // KDE's shortcuts page, opened at our component; the arguments are fixed, never input.
    const QString kcmshell = ExecutableSearch::find(QStringLiteral("kcmshell5"));
    const QString systemSettings = ExecutableSearch::find(QStringLiteral("systemsettings"));
    // systemsettings is the second choice, tried when kcmshell5 is not found, but not when
    // starting it fails.
    const bool started =
        !kcmshell.isEmpty()
            ? QProcess::startDetached(kcmshell,
                                      {QStringLiteral("kcm_keys"), QStringLiteral("--args"),
                                       QString::fromLatin1(sessionToken)})
            : !systemSettings.isEmpty() &&
                  QProcess::startDetached(systemSettings, {QStringLiteral("kcm_keys")});
    if (!started) {
        logLine(
            QStringLiteral("⚠️ Could not open the desktop's shortcut settings: change Tavelo's "
                           "keys there by hand"));
    }
}

void PortalHotkeyService::setStatus(const QString& name, const HotkeyStatus& status) {
    // The lookup adds a pending entry for a new name, so setting pending there emits nothing. The
    // value is stored before the signal, so a slot that calls status() reads the new one.
    HotkeyStatus& current = statuses_[name];
    if (current != status) {
        current = status;
        emit statusChanged(name);
    }
}

void PortalHotkeyService::setAllStatuses(const HotkeyStatus& status) {
    for (const auto& [handle, registration] : registrations_) {
        setStatus(registration.name, status);
    }
}

QString PortalHotkeyService::preferredTrigger(quint32 keyCode, quint32 modifierFlags,
                                              TriggerStyle style) {
    // Code 22 with Ctrl and Shift gives "CTRL+asciicircum" in shiftedSymbol style and
    // "CTRL+SHIFT+6" otherwise. For code 0 the shifted name equals the plain one, so SHIFT stays
    // in both styles: "CTRL+SHIFT+a".
    const QByteArray shiftedKeysym = KeyCodeMap::usShiftedKeysymName(keyCode);
    const bool shiftedSymbol = style == TriggerStyle::shiftedSymbol &&
                               (modifierFlags & shiftModifier) &&
                               shiftedKeysym != KeyCodeMap::usKeysymName(keyCode);
    QStringList parts;
    for (const ModifierBit& modifier : modifierBits) {
        if ((modifierFlags & modifier.bit) && !(shiftedSymbol && modifier.bit == shiftModifier)) {
            parts << QString::fromLatin1(modifier.portalName);
        }
    }
    const QByteArray keysym = shiftedSymbol ? shiftedKeysym : KeyCodeMap::usKeysymName(keyCode);
    if (keysym.isEmpty()) {
        return QString();
    }
    parts << QString::fromLatin1(keysym);
    return parts.join(QLatin1Char('+'));
}

QList<PortalHotkeyService::Shortcut> PortalHotkeyService::wantedShortcuts() const {
    // Built anew from registrations_ at each call, so comparing it with boundShortcuts_ shows
    // whether the session is out of date.
    QList<Shortcut> shortcuts;
    for (const auto& [handle, registration] : registrations_) {
        const QString& id = registration.name;
        if (std::any_of(shortcuts.begin(), shortcuts.end(),
                        [&](const Shortcut& s) { return s.id == id; })) {
            continue;  // the first registration of a name is the one that fires
        }
        const auto description = descriptions_.find(id);
        shortcuts << Shortcut{
            id,
            description != descriptions_.end() ? description->second
                                               : QStringLiteral("Tavelo %1").arg(id),
            preferredTrigger(registration.keyCode, registration.modifierFlags, style_)};
    }
    return shortcuts;
}

void PortalHotkeyService::scheduleSync() {
    // Re-registration unregisters and registers all hot keys in one go; bind once for all.
    if (!syncScheduled_) {
        syncScheduled_ = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before sync runs, so a change made during it can schedule another pass.
            syncScheduled_ = false;
            sync();
        });
    }
}

void PortalHotkeyService::sync() {
    // A second request now would overwrite the path and the snapshot that the first answer still
    // needs.
    if (!pendingRequestPath_.isEmpty()) {
        return;  // synced again when the request in flight is answered
    }
    const QList<Shortcut> wanted = wantedShortcuts();
    if (!sessionHandle_.isEmpty() && wanted == boundShortcuts_) {
        return;
    }
    // Portals bind a session's shortcuts once: a changed set needs a fresh session.
    // The next session has the same token: the old one must be gone before it is asked for.
    if (!sessionHandle_.isEmpty()) {
        bus_.call(QDBusMessage::createMethodCall(portal::service, sessionHandle_,
                                                 portal::sessionInterface, QStringLiteral("Close")),
                  QDBus::Block, 3000);
        sessionHandle_.clear();
        boundShortcuts_.clear();
    }
    if (wanted.isEmpty()) {
        return;
    }
    // A snapshot: registrations may change while the portal works, and the answer must be booked
    // against what was asked.
    requestedShortcuts_ = wanted;
    QDBusMessage create = portalCall(QStringLiteral("CreateSession"));
    // Listens for the answer before the call is sent, so a quick one is not missed.
    const QString token = expectResponse(SLOT(onSessionCreated(uint, QVariantMap)));
    create << QVariantMap{
        {QStringLiteral("handle_token"), token},
        {QStringLiteral("session_handle_token"), QString::fromLatin1(sessionToken)},
        {QStringLiteral("shortcuts"), portalShortcuts(requestedShortcuts_)}};
    bus_.asyncCall(create);
}

QVariant PortalHotkeyService::portalShortcuts(const QList<Shortcut>& shortcuts) {
    QList<PortalShortcut> list;
    for (const Shortcut& shortcut : shortcuts) {
        QVariantMap properties{{QStringLiteral("description"), shortcut.description}};
        // Without a usable trigger the shortcut is still sent, just with no preferred key.
        if (!shortcut.trigger.isEmpty()) {
            properties.insert(QStringLiteral("preferred_trigger"), shortcut.trigger);
        }
        list << PortalShortcut{shortcut.id, properties};
    }
    return QVariant::fromValue(list);
}

QString PortalHotkeyService::expectResponse(const char* slot) {
    // The process id and a rising counter make each token new: with the counter at 7, process 4242
    // uses "tavelo_4242_8" next.
    const QString token =
        QStringLiteral("tavelo_%1_%2").arg(QCoreApplication::applicationPid()).arg(++tokenCounter_);
    // A non-empty path also marks a request in flight and holds back sync; the answering slot must
    // disconnect with this path before clearing it.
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
    // The handle may arrive as an object path or as plain text; a string is taken as it is, even
    // where QVariant could convert it.
    sessionHandle_ = session.canConvert<QDBusObjectPath>() && session.typeId() != QMetaType::QString
                         ? session.value<QDBusObjectPath>().path()
                         : session.toString();
    // A refusal could still carry a handle. Dropping it keeps sync and the signal handlers from
    // taking the session for a live one.
    if (response != 0 || sessionHandle_.isEmpty()) {
        sessionHandle_.clear();
        setAllStatuses({HotkeyState::unavailable, HotkeyRemedy::none, {}});
        // The flag is shared with onShortcutsBound, so one refusal is logged for the life of the
        // object, however often sync tries again.
        if (!warned_) {
            warned_ = true;
            logLine(QStringLiteral("⚠️ The desktop refused a global shortcuts session"));
            logLine(QString::fromUtf8(bindingHint));
        }
        return;
    }
    // A desktop that binds at CreateSession (KDE) says so by answering with the shortcuts; its
    // BindShortcuts would open its settings uninvited, so it is not called there.
    if (results.contains(QStringLiteral("shortcuts"))) {
        // Records what was asked, not what was bound. If a desktop chose other keys and those were
        // stored, the comparison below would differ each time and open session after session.
        boundShortcuts_ = requestedShortcuts_;
        takeBoundShortcuts(results.value(QStringLiteral("shortcuts")));
        if (wantedShortcuts() != boundShortcuts_) {
            scheduleSync();
        }
        return;
    }
    QDBusMessage bind = portalCall(QStringLiteral("BindShortcuts"));
    const QString token = expectResponse(SLOT(onShortcutsBound(uint, QVariantMap)));
    bind << QVariant::fromValue(QDBusObjectPath(sessionHandle_))
         << portalShortcuts(requestedShortcuts_) << QString()
         << QVariantMap{{QStringLiteral("handle_token"), token}};
    bus_.asyncCall(bind);
}

void PortalHotkeyService::takeBoundShortcuts(const QVariant& shortcuts) {
    std::map<QString, QString> triggers;
    for (const PortalShortcut& shortcut : shortcutList(shortcuts)) {
        triggers[shortcut.id] =
            shortcut.properties.value(QStringLiteral("trigger_description")).toString();
    }
    // Walks our registrations, not the desktop's list: ids we do not know are ignored, and a
    // registration the list leaves out counts as taken.
    for (const auto& [handle, registration] : registrations_) {
        const auto bound = triggers.find(registration.name);
        HotkeyStatus now;
        if (bound == triggers.end() || bound->second.trimmed().isEmpty()) {
            // Listed without a key: the desktop kept the combination for another program (or the
            // user cleared it); its shortcut settings give it one.
            now = {HotkeyState::taken, HotkeyRemedy::openDesktopSettings, {}};
        } else {
            const QKeySequence asked =
                keySequence(registration.keyCode, registration.modifierFlags, style_);
            const QKeySequence got =
                QKeySequence::fromString(bound->second, QKeySequence::PortableText);
            // Compared as key sequences, not as text. Asked for Ctrl+Alt+9 and given "Ctrl+Alt+9",
            // boundTrigger is empty; given "Ctrl+Alt+8", it holds that text. If our own keys give
            // no sequence, there is nothing to compare and the desktop's text is kept.
            now = {HotkeyState::working, HotkeyRemedy::none,
                   !asked.isEmpty() && got == asked ? QString() : bound->second};
        }
        // Must come before setStatus, which overwrites the old status; this way a list that
        // changes nothing is not logged again.
        if (now != status(registration.name)) {
            logBinding(registration.name, now);
        }
        setStatus(registration.name, now);
    }
}

void PortalHotkeyService::logBinding(const QString& name, const HotkeyStatus& status) const {
    const auto description = descriptions_.find(name);
    const QString shown = description != descriptions_.end() ? description->second : name;
    if (status.state == HotkeyState::taken) {
        logLine(QStringLiteral("⚠️ The desktop gave \"%1\" no key: choose one in its shortcut "
                               "settings")
                    .arg(shown));
    } else if (!status.boundTrigger.isEmpty()) {
        logLine(QStringLiteral("⌨️ The desktop binds \"%1\" to %2")
                    .arg(shown, status.boundTrigger));
    }
}

void PortalHotkeyService::onShortcutsBound(uint response, const QVariantMap& results) {
    bus_.disconnect(portal::service, pendingRequestPath_, portal::requestInterface,
                    QStringLiteral("Response"), this, SLOT(onShortcutsBound(uint, QVariantMap)));
    pendingRequestPath_.clear();
    if (response == 0) {
        boundShortcuts_ = requestedShortcuts_;
        if (results.contains(QStringLiteral("shortcuts"))) {
            takeBoundShortcuts(results.value(QStringLiteral("shortcuts")));
        } else {
            // With no list in the answer, success is taken to cover all keys, and there is no
            // trigger to compare.
            setAllStatuses({HotkeyState::working, HotkeyRemedy::none, {}});
        }
    } else {
        // The session handle is kept while boundShortcuts_ stays empty, so the next change to the
        // registrations makes sync close that session and try afresh.
        setAllStatuses({HotkeyState::unavailable, HotkeyRemedy::openDesktopSettings, {}});
        if (!warned_) {
            warned_ = true;
            logLine(QStringLiteral("⚠️ The desktop did not bind the global hot keys"));
            logLine(QString::fromUtf8(bindingHint));
        }
    }
    // Registrations may have changed while the portal was asked.
    if (response == 0 && wantedShortcuts() != boundShortcuts_) {
        scheduleSync();
    }
}

void PortalHotkeyService::onActivated(const QDBusMessage& message) {
    // (session handle, shortcut id, time stamp, options)
    const QList<QVariant> arguments = message.arguments();
    // The size test comes first, since the arguments are read by index. Signals from another
    // session, or arriving after ours is closed, are dropped.
    if (arguments.size() < 2 || sessionHandle_.isEmpty() ||
        arguments[0].value<QDBusObjectPath>().path() != sessionHandle_) {
        return;
    }
    const QString shortcutId = arguments[1].toString();
    for (const auto& [handle, registration] : registrations_) {
        if (registration.name == shortcutId) {
            // One press gives one signal, even when a name is registered twice; the first match is
            // also the one whose trigger wantedShortcuts sent.
            emit hotkeyPressed(registration.name, registration.id);
            return;
        }
    }
}

void PortalHotkeyService::onShortcutsChanged(const QDBusMessage& message) {
    // (session handle, shortcuts): the user picked other keys in the desktop's settings.
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2 || sessionHandle_.isEmpty() ||
        arguments[0].value<QDBusObjectPath>().path() != sessionHandle_) {
        return;
    }
    // Needs the full list, since a name missing from it becomes taken. boundShortcuts_ is left
    // alone, so the user's new keys do not lead to a new session.
    takeBoundShortcuts(arguments[1]);
}

}  // namespace tavelo::platform
