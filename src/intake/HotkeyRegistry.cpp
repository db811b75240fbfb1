/*
 * Holds one combination per hot key type, loads them from the settings, registers them with the
 * platform service and turns each press it recognises into a captureRequested signal. The table in
 * rowFor ties a type to its settings key, default, service name, id, capture mode and title. The
 * service name is the link in both directions: registration hands it over, and presses and status
 * changes come back with it. Construction only connects and describes, so registerHotkeys must run
 * before a key works. A changed combination is stored first and then takes effect through a full
 * new registration.
 */
#include "intake/HotkeyRegistry.h"

#include <array>

#include "platform/LogLine.h"
#include "platform/files/SettingsKeys.h"
#include "platform/files/SettingsStore.h"

namespace tavelo::intake {

namespace {

// Every loop over the types walks this list, so it sets the order of describing, loading,
// registering and resetting. If hotkeyTypeCount grows without a new entry here, the spare element
// is zero, which is screenshot, and that type is handled twice.
constexpr std::array<HotkeyType, hotkeyTypeCount> hotkeyOrder{
    HotkeyType::screenshot, HotkeyType::clipboard, HotkeyType::selectArea,
    HotkeyType::textFromArea};

// What is fixed about one type. The name must differ between rows, since a press is matched by it
// alone, and settingsKey must differ too, or two types would overwrite each other's stored
// combination.
struct HotkeyRow {
    QLatin1String settingsKey;
    HotkeyConfig defaultConfig;
    const char* name;  // by role; the portal backend passes it on as the shortcut id
    quint32 id;
    CaptureMode mode;
    const char* description;  // the status menu's title of the capture mode
};

// Ctrl+Shift with the keys labelled 6, 7 and 8 on a US keyboard.
constexpr quint32 defaultModifiers = commandModifier | shiftModifier;

namespace keys = platform::settings;

// Screenshot shares its row with default, so a value outside the enumeration still gets a complete
// row and every path returns one.
constexpr HotkeyRow rowFor(HotkeyType type) {
    switch (type) {
        case HotkeyType::clipboard:
            return {keys::clipboardHotkey,  {26, defaultModifiers}, "copy-screenshot", 2,
                    CaptureMode::clipboard, "Copy to Clipboard"};
        case HotkeyType::selectArea:
            return {keys::selectAreaHotkey,  {28, defaultModifiers}, "select-area", 3,
                    CaptureMode::selectArea, "Select Area"};
        // Not set until the user picks one: every obvious combination is some program's.
        case HotkeyType::textFromArea:
            return {keys::textFromAreaHotkey,  HotkeyConfig::unassigned(), "copy-text-from-area", 4,
                    CaptureMode::textFromArea, "Copy Text from Area"};
        case HotkeyType::screenshot:
        default:
            return {keys::screenshotHotkey,     {22, defaultModifiers},
                    "take-screenshot-and-edit", 1,
                    CaptureMode::editScreen,    "Take Screenshot and Edit"};
    }
}

// Relies on the enumerators counting up from 0 without gaps, in the order the constructor fills
// configs_: textFromArea is 3, the last of the four slots.
std::size_t indexOf(HotkeyType type) {
    return static_cast<std::size_t>(type);
}

}  // namespace

// The combinations start as the defaults, so config() has a sensible answer even before
// registerHotkeys has read the settings.
HotkeyRegistry::HotkeyRegistry(platform::SettingsStore& settings,
                               platform::GlobalHotkeyService& service, QObject* parent)
    : QObject(parent),
      settings_(settings),
      service_(service),
      configs_{defaultConfig(HotkeyType::screenshot), defaultConfig(HotkeyType::clipboard),
               defaultConfig(HotkeyType::selectArea), defaultConfig(HotkeyType::textFromArea)} {
    // The press handler is installed once; nothing is registered until registerHotkeys.
    connect(&service_, &platform::GlobalHotkeyService::hotkeyPressed, this,
            [this](const QString& name, quint32) { hotKeyEventHandler(name); });
    // The service reports by name; it is translated back to a type here, and a name that belongs
    // to no row is ignored.
    connect(&service_, &platform::GlobalHotkeyService::statusChanged, this,
            [this](const QString& name) {
                for (HotkeyType type : hotkeyOrder) {
                    if (name == QLatin1String(rowFor(type).name)) {
                        emit statusChanged(type);
                    }
                }
            });
    // Titles are handed over here, ahead of the first registration, which can only come once the
    // constructor is done.
    for (HotkeyType type : hotkeyOrder) {
        const HotkeyRow row = rowFor(type);
        service_.describeHotkey(QLatin1String(row.name), QString::fromLatin1(row.description));
    }
}

HotkeyRegistry::~HotkeyRegistry() {
    unregisterAll();
}

// Each handle is cleared as it is given up, so a second call, such as the destructor's after
// registerHotkeys, never gives up the same one twice.
void HotkeyRegistry::unregisterAll() {
    for (auto& handle : handles_) {
        if (handle) {
            service_.unregisterHotkey(*handle);
            handle.reset();
        }
    }
}

// Works in two passes after dropping the old registrations: all combinations are loaded before the
// first is registered. By then no type still holds its former combination, so one can move from
// one type to another.
void HotkeyRegistry::registerHotkeys() {
    unregisterAll();
    for (HotkeyType type : hotkeyOrder) {
        const std::optional<QByteArray> stored = settings_.data(settingsKey(type));
        const std::optional<HotkeyConfig> decoded =
            stored ? HotkeyConfig::decoded(*stored) : std::nullopt;
        if (stored && !decoded) {
            // The stored value stays as it is; the default serves until the user sets a key.
            platform::logLine(
                QStringLiteral("⚠️ The stored hot key %1 cannot be read; using the default")
                    .arg(settingsKey(type)));
        }
        // An absent value and an unreadable one both end in the default; only the unreadable one
        // was logged above.
        configs_[indexOf(type)] = decoded.value_or(defaultConfig(type));
    }
    for (HotkeyType type : hotkeyOrder) {
        const HotkeyRow row = rowFor(type);
        const HotkeyConfig& config = configs_[indexOf(type)];
        // The handle of an unset key stays empty, as unregisterAll left it. This is the usual
        // state of textFromArea, whose default is unassigned.
        if (!config.isAssigned()) {
            continue;
        }
        handles_[indexOf(type)] = service_.registerHotkey(config.keyCode, config.modifierFlags,
                                                          QLatin1String(row.name), row.id);
    }
}

void HotkeyRegistry::updateScreenshotHotkey(quint32 keyCode, quint32 modifierFlags) {
    updateHotkey(HotkeyType::screenshot, keyCode, modifierFlags);
}

void HotkeyRegistry::updateClipboardHotkey(quint32 keyCode, quint32 modifierFlags) {
    updateHotkey(HotkeyType::clipboard, keyCode, modifierFlags);
}

void HotkeyRegistry::updateSelectAreaHotkey(quint32 keyCode, quint32 modifierFlags) {
    updateHotkey(HotkeyType::selectArea, keyCode, modifierFlags);
}

// The new combination reaches configs_ by way of the settings, which registerHotkeys reads back,
// so memory and store follow one path. The signal comes last so that a listener calling config()
// or status() meets the new registrations.
void HotkeyRegistry::updateHotkey(HotkeyType type, quint32 keyCode, quint32 modifierFlags) {
    settings_.setData(settingsKey(type), HotkeyConfig{keyCode, modifierFlags}.encoded());
    registerHotkeys();
    emit hotkeysChanged();
}

// Writes the defaults out as stored values instead of removing the keys; textFromArea is stored as
// key code 65535 with no modifiers. Each type is a full update, so hotkeysChanged is emitted four
// times, and until the last one the later types still have their former combinations.
void HotkeyRegistry::resetToDefaults() {
    for (HotkeyType type : hotkeyOrder) {
        const HotkeyConfig config = defaultConfig(type);
        updateHotkey(type, config.keyCode, config.modifierFlags);
    }
}

HotkeyConfig HotkeyRegistry::hotkeyConfig() const {
    return config(HotkeyType::screenshot);
}

HotkeyConfig HotkeyRegistry::clipboardHotkeyConfig() const {
    return config(HotkeyType::clipboard);
}

HotkeyConfig HotkeyRegistry::selectHotkeyConfig() const {
    return config(HotkeyType::selectArea);
}

HotkeyConfig HotkeyRegistry::config(HotkeyType type) const {
    return configs_[indexOf(type)];
}

// An unset key was never registered, so the service is not asked about it. For the others the name
// has to be the one given to registerHotkey.
platform::HotkeyStatus HotkeyRegistry::status(HotkeyType type) const {
    if (!configs_[indexOf(type)].isAssigned()) {
        return {platform::HotkeyState::working, platform::HotkeyRemedy::none, {}};
    }
    return service_.status(QLatin1String(rowFor(type).name));
}

HotkeyConfig HotkeyRegistry::defaultConfig(HotkeyType type) {
    return rowFor(type).defaultConfig;
}

CaptureMode HotkeyRegistry::captureMode(HotkeyType type) {
    return rowFor(type).mode;
}

QString HotkeyRegistry::captureTitle(HotkeyType type) {
    return QString::fromLatin1(rowFor(type).description);
}

QString HotkeyRegistry::settingsKey(HotkeyType type) {
    return rowFor(type).settingsKey;
}

// The queued call takes a copy of the mode, because the row is a local that is gone when the call
// runs. With the registry as its context, Qt drops the call if the registry is destroyed first.
bool HotkeyRegistry::hotKeyEventHandler(const QString& name) {
    for (HotkeyType type : hotkeyOrder) {
        const HotkeyRow row = rowFor(type);
        if (name == QLatin1String(row.name)) {
            // The capture blocks; answer the press now and capture on a later turn.
            QMetaObject::invokeMethod(
                this, [this, mode = row.mode] { emit captureRequested(mode); },
                Qt::QueuedConnection);
            return true;
        }
    }
    return false;
}

}  // namespace tavelo::intake
