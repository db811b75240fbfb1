// GLib names a struct field `signals`, which Qt defines as a keyword; GIO comes first.
#include <gio/gio.h>

#include "platform/hotkeys/GnomeCustomShortcutService.h"

#include <QRegularExpression>
#include <QTimer>

#include "platform/CurrentDesktop.h"
#include "platform/LogLine.h"
#include "platform/hotkeys/KeyCodeMap.h"
#include "platform/hotkeys/ModifierBits.h"

namespace tavelo::platform {

namespace {

// Key in listSchema with the paths of the custom shortcuts. Our code treats an entry as set up
// only while its path is in this list. The constructor's signal name spells the key out again, so
// the two must stay alike.
constexpr const char* listKey = "custom-keybindings";

// Each of our names with the `tavelo capture` mode its shortcut runs.
struct NamedMode {
    // The name the hot key is registered under. It is also part of the entry's settings path, so
    // renaming it would leave entries already set up behind under the old path.
    const char* name;
    const char* mode;
};
// A name missing here has no command: status() reports it unavailable and applyRemedy() passes
// over it.
constexpr NamedMode namedModes[] = {
    {"take-screenshot-and-edit", "edit"},
    {"copy-screenshot", "clipboard"},
    {"select-area", "area"},
    {"copy-text-from-area", "text"},
};

// GNOME's spelling of each stored modifier bit, in the order it writes them.
struct GnomeModifier {
    quint32 bit;
    const char* name;
};
// commandModifier becomes Control and controlModifier becomes Super, so the constants' names do
// not match GNOME's. The order matters too, because status() compares the finished text with
// GNOME's literally.
constexpr GnomeModifier gnomeModifiers[] = {
    {commandModifier, "<Control>"},
    {shiftModifier, "<Shift>"},
    {optionModifier, "<Alt>"},
    {controlModifier, "<Super>"},
};

// Asked before any GSettings object is made, since g_settings_new() aborts the program when its
// schema is not installed. The default source is itself null on a system without any schemas.
bool schemaInstalled(const char* id) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, id, TRUE) : nullptr;
    if (!schema) {
        return false;
    }
    // The lookup handed us a reference; only the answer is needed, so it is given back.
    g_settings_schema_unref(schema);
    return true;
}

QStringList stringList(GSettings* settings, const char* key) {
    gchar** values = g_settings_get_strv(settings, key);
    QStringList list;
    for (gchar** value = values; value && *value; ++value) {
        list << QString::fromUtf8(*value);
    }
    // Frees the array together with its strings, which fromUtf8() has copied by now.
    g_strfreev(values);
    return list;
}

QString stringValue(GSettings* settings, const char* key) {
    gchar* value = g_settings_get_string(settings, key);
    const QString text = QString::fromUtf8(value);
    g_free(value);
    return text;
}

}  // namespace

// Both schemas are required: the constructor opens the list's, entry() the other.
bool GnomeCustomShortcutService::isOffered() {
    return currentDesktopIs(QStringLiteral("GNOME")) && schemaInstalled(listSchema) &&
           schemaInstalled(entrySchema);
}

std::unique_ptr<GnomeCustomShortcutService> GnomeCustomShortcutService::forSession(
    const QString& executable) {
    if (!isOffered()) {
        return nullptr;
    }
    return std::make_unique<GnomeCustomShortcutService>(executable);
}

GnomeCustomShortcutService::GnomeCustomShortcutService(QString executable)
    : executable_(std::move(executable)), list_(g_settings_new(listSchema)) {
    // GLib keeps `this` as a bare pointer and knows nothing of QObject lifetimes, so the
    // destructor has to disconnect it.
    g_signal_connect(list_, "changed::custom-keybindings", G_CALLBACK(onListChanged), this);
}

GnomeCustomShortcutService::~GnomeCustomShortcutService() {
    for (auto& [name, settings] : entries_) {
        // Disconnected before the reference is dropped: if something else still holds the object,
        // it must not call into a destroyed service.
        g_signal_handlers_disconnect_by_data(settings, this);
        g_object_unref(settings);
    }
    g_signal_handlers_disconnect_by_data(list_, this);
    g_object_unref(list_);
}

// "select-area" gives entryFolder followed by "tavelo-select-area/". GSettings demands the slash
// at the end of a path.
QString GnomeCustomShortcutService::entryPath(const QString& name) {
    return QString::fromLatin1(entryFolder) + QStringLiteral("tavelo-%1/").arg(name);
}

QString GnomeCustomShortcutService::commandFor(const QString& name) const {
    for (const NamedMode& named : namedModes) {
        if (name == QLatin1String(named.name)) {
            // GNOME splits the command as a shell would: the path is quoted as one word.
            gchar* quoted = g_shell_quote(executable_.toUtf8().constData());
            // With the executable "/opt/my apps/tavelo", "select-area" gives '/opt/my apps/tavelo'
            // capture area. Both places are filled in one call, so a "%2" within the path would
            // stay as it is.
            const QString command =
                QStringLiteral("%1 capture %2").arg(QString::fromUtf8(quoted), named.mode);
            g_free(quoted);
            return command;
        }
    }
    return QString();
}

// Key code 22 with flags 0x300 (Ctrl 0x100 and Shift 0x200) gives "<Control><Shift>6". Bits
// outside the table are ignored.
QString GnomeCustomShortcutService::accelerator(quint32 keyCode, quint32 modifierFlags) {
    const QByteArray key = KeyCodeMap::usKeysymName(keyCode);
    if (key.isEmpty()) {
        return QString();
    }
    QString text;
    for (const GnomeModifier& modifier : gnomeModifiers) {
        if (modifierFlags & modifier.bit) {
            text += QLatin1String(modifier.name);
        }
    }
    return text + QString::fromLatin1(key);
}

QString GnomeCustomShortcutService::readable(const QString& accelerator) {
    // Any number of modifiers in angle brackets, then exactly one key. "<Shift>" alone has no key
    // and does not match.
    static const QRegularExpression pattern(QStringLiteral("^((?:<[A-Za-z0-9_]+>)*)([^<>]+)$"));
    const QRegularExpressionMatch match = pattern.match(accelerator.trimmed());
    if (!match.hasMatch()) {
        return QString();
    }
    QStringList parts;
    static const QRegularExpression modifierPattern(QStringLiteral("<([A-Za-z0-9_]+)>"));
    for (const QRegularExpressionMatch& modifier : modifierPattern.globalMatch(match.captured(1))) {
        const QString name = modifier.captured(1).toLower();
        // GTK has several spellings for one modifier, and the user's entry may hold any of them:
        // "<Primary><Shift>a" becomes "Ctrl+Shift+A".
        if (name == u"control" || name == u"primary" || name == u"ctrl" || name == u"ctl") {
            parts << QStringLiteral("Ctrl");
        } else if (name == u"shift") {
            parts << QStringLiteral("Shift");
        } else if (name == u"alt" || name == u"mod1") {
            parts << QStringLiteral("Alt");
        } else if (name == u"super" || name == u"meta" || name == u"hyper") {
            parts << QStringLiteral("Super");
        } else {
            // An unknown modifier makes the whole text unreadable, since leaving it out would show
            // a different combination.
            return QString();
        }
    }
    const QString key = match.captured(2);
    // Only single characters are raised; a key name such as "Print" keeps its spelling.
    parts << (key.size() == 1 ? key.toUpper() : key);
    return parts.join(QLatin1Char('+'));
}

GSettings* GnomeCustomShortcutService::entry(const QString& name) const {
    auto found = entries_.find(name);
    if (found != entries_.end()) {
        return found->second;
    }
    // The entry schema has no path of its own, so each object is bound to one here. Making it
    // writes nothing, which lets status() use it freely.
    GSettings* settings =
        g_settings_new_with_path(entrySchema, entryPath(name).toUtf8().constData());
    g_signal_connect(settings, "changed", G_CALLBACK(onEntryChanged),
                     const_cast<GnomeCustomShortcutService*>(this));
    // Kept until the destructor, which disconnects and releases it; onEntryChanged() finds the
    // name again through this map.
    entries_.emplace(name, settings);
    return settings;
}

bool GnomeCustomShortcutService::isListed(const QString& name) const {
    return stringList(list_, listKey).contains(entryPath(name));
}

// Grabs no key itself: it records the combination and, at most, updates an entry GNOME already
// lists. If "<Control><Shift>6" is registered first, it is only remembered; if "<Control><Shift>7"
// follows for the same name, that is written to the listed entry.
GlobalHotkeyService::Handle GnomeCustomShortcutService::registerHotkey(quint32 keyCode,
                                                                       quint32 modifierFlags,
                                                                       const QString& name,
                                                                       quint32 id) {
    Q_UNUSED(id);
    const Handle handle = nextHandle_++;
    const QString wanted = accelerator(keyCode, modifierFlags);
    // Recorded even when it cannot be set up, so the handle stays valid and status() can report
    // the name as unavailable.
    registrations_[handle] = {name, wanted};
    if (commandFor(name).isEmpty() || wanted.isEmpty()) {
        logLine(
            QStringLiteral("⚠️ The hot key %1 cannot be set up as a GNOME shortcut").arg(name));
    }
    const auto last = lastRegistered_.find(name);
    if (last != lastRegistered_.end() && last->second != wanted && isListed(name)) {
        writeEntry(name, wanted);
    }
    lastRegistered_[name] = wanted;
    // Sent from the event loop, so the caller has its handle before any slot runs. With `this` as
    // context the call is dropped if the service is gone by then.
    QTimer::singleShot(0, this, [this, name] { emit statusChanged(name); });
    return handle;
}

// lastRegistered_ keeps the name, so unregistering and then registering another combination still
// counts as a change and reaches GNOME's entry.
void GnomeCustomShortcutService::unregisterHotkey(Handle handle) {
    // GNOME's entry stays: it is the user's shortcut now, edited and removed in GNOME Settings.
    registrations_.erase(handle);
}

void GnomeCustomShortcutService::describeHotkey(const QString& name, const QString& description) {
    descriptions_[name] = description;
}

// Reads GNOME's settings afresh each time, so edits made there show without any copy to update. If
// a name is registered twice, the lowest handle decides, as the map is ordered by handle.
HotkeyStatus GnomeCustomShortcutService::status(const QString& name) const {
    const auto registration =
        std::find_if(registrations_.begin(), registrations_.end(),
                     [&](const auto& entry) { return entry.second.name == name; });
    if (registration == registrations_.end() || commandFor(name).isEmpty() ||
        registration->second.accelerator.isEmpty()) {
        return {HotkeyState::unavailable, HotkeyRemedy::none, {}};
    }
    if (!isListed(name)) {
        return {HotkeyState::needsSetup, HotkeyRemedy::setUpInDesktop, {}};
    }
    const QString bound = stringValue(entry(name), "binding");
    if (bound.isEmpty()) {
        // Cleared in GNOME Settings: setting up again gives it our key back.
        return {HotkeyState::needsSetup, HotkeyRemedy::setUpInDesktop, {}};
    }
    // The third field is filled only when GNOME's key differs from ours: with "<Control><Shift>6"
    // registered and "<Super>6" bound, it is "Super+6".
    return {HotkeyState::working, HotkeyRemedy::none,
            bound == registration->second.accelerator ? QString() : readable(bound)};
}

void GnomeCustomShortcutService::writeEntry(const QString& name, const QString& accelerator) {
    GSettings* settings = entry(name);
    const auto description = descriptions_.find(name);
    // Without a description the bare name becomes the title, so describeHotkey() has to come
    // before the entry is written.
    const QString title = QStringLiteral("Tavelo: %1")
                              .arg(description != descriptions_.end() ? description->second : name);
    // Holds the three values back until g_settings_apply(), so that GNOME does not see a new key
    // with an old or empty command.
    g_settings_delay(settings);
    g_settings_set_string(settings, "name", title.toUtf8().constData());
    g_settings_set_string(settings, "command", commandFor(name).toUtf8().constData());
    g_settings_set_string(settings, "binding", accelerator.toUtf8().constData());
    g_settings_apply(settings);
}

// May be run repeatedly: an entry that is listed and has a key is left as the user has it, a
// listed one without a key gets ours back, and a missing one is written and listed.
void GnomeCustomShortcutService::applyRemedy(HotkeyRemedy remedy) {
    if (remedy != HotkeyRemedy::setUpInDesktop) {
        return;
    }
    QStringList listed = stringList(list_, listKey);
    const QStringList before = listed;
    for (const auto& [handle, registration] : registrations_) {
        if (commandFor(registration.name).isEmpty() || registration.accelerator.isEmpty()) {
            continue;
        }
        const QString path = entryPath(registration.name);
        if (!listed.contains(path) || stringValue(entry(registration.name), "binding").isEmpty()) {
            // Written before the list is changed, so an entry is already filled in when GNOME
            // learns of its path.
            writeEntry(registration.name, registration.accelerator);
        }
        if (!listed.contains(path)) {
            listed << path;  // the user's own entries stay, in their order, before ours
        }
    }
    // Skipped when only cleared keys were restored, as the list itself is then unchanged.
    if (listed != before) {
        std::vector<QByteArray> paths;
        paths.reserve(std::size_t(listed.size()));
        for (const QString& path : listed) {
            paths.push_back(path.toUtf8());
        }
        // These pointers refer to the bytes held in `paths`, which must therefore be complete and
        // stay alive until the call below returns.
        std::vector<const gchar*> values;
        values.reserve(paths.size() + 1);
        for (const QByteArray& path : paths) {
            values.push_back(path.constData());
        }
        // GLib finds the end of the array by this null, hence the one extra place reserved.
        values.push_back(nullptr);
        if (!g_settings_set_strv(list_, listKey, values.data())) {
            logLine(QStringLiteral("❌ Could not add Tavelo's keys to GNOME's shortcuts"));
        }
    }
    // GSettings writes asynchronously; this waits until the pending writes have gone out.
    g_settings_sync();
    logLine(
        QStringLiteral("Tavelo's hot keys are set up as GNOME custom shortcuts (Settings › "
                       "Keyboard › Custom Shortcuts)"));
    announceAll();
}

// Emits while walking registrations_, so a directly connected slot must not unregister the hot key
// being announced.
void GnomeCustomShortcutService::announceAll() {
    for (const auto& [handle, registration] : registrations_) {
        emit statusChanged(registration.name);
    }
}

// A change of the list does not tell which entry came or went, so every registered name is
// announced and listeners ask status() again.
void GnomeCustomShortcutService::onListChanged(GSettings*, const char*, void* self) {
    static_cast<GnomeCustomShortcutService*>(self)->announceAll();
}

// GLib passes only the settings object, so the name is found by comparing pointers with those
// entry() stored.
void GnomeCustomShortcutService::onEntryChanged(GSettings* settings, const char*, void* self) {
    auto* service = static_cast<GnomeCustomShortcutService*>(self);
    for (const auto& [name, entrySettings] : service->entries_) {
        if (entrySettings == settings) {
            emit service->statusChanged(name);
        }
    }
}

}  // namespace tavelo::platform
