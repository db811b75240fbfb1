#pragma once

#include <map>
#include <memory>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

#include "platform/hotkeys/GlobalHotkeyService.h"

namespace tavelo::platform {

// Hot keys through the desktop portal's GlobalShortcuts interface, for Wayland sessions. The
// portal owns the keys: we offer each combination as a preferred trigger and the desktop (often
// with the user's consent) decides; presses arrive as the portal's Activated signal.
class PortalHotkeyService : public GlobalHotkeyService {
    Q_OBJECT
public:
    // The log line for desktops that offer no way to grab keys.
    static constexpr const char* bindingHint =
        "ℹ️ Global hot keys are not available on this desktop: bind `tavelo capture edit`, "
        "`tavelo capture clipboard` and `tavelo capture area` to keys in the desktop's keyboard "
        "settings";

    // The service when the session bus offers the portal interface, else none.
    static std::unique_ptr<PortalHotkeyService> forSessionBus();
    static bool isOffered(const QDBusConnection& bus);

    explicit PortalHotkeyService(const QDBusConnection& bus);
    ~PortalHotkeyService() override;

    // A name that is not a valid shortcut id is logged and never fires.
    Handle registerHotkey(quint32 keyCode, quint32 modifierFlags, const QString& name,
                          quint32 id) override;
    void unregisterHotkey(Handle handle) override;
    void describeHotkey(const QString& name, const QString& description) override;

    // "CTRL+SHIFT+6": a combination in the trigger form of the XDG shortcuts standard.
    static QString preferredTrigger(quint32 keyCode, quint32 modifierFlags);

private slots:
    void onSessionCreated(uint response, const QVariantMap& results);
    void onShortcutsBound(uint response, const QVariantMap& results);
    void onActivated(const QDBusMessage& message);

private:
    struct Registration {
        quint32 keyCode;
        quint32 modifierFlags;
        QString name;
        quint32 id;
    };
    struct Shortcut {
        QString id;
        QString description;
        QString trigger;
        friend bool operator==(const Shortcut&, const Shortcut&) = default;
    };

    void scheduleSync();
    void sync();
    QList<Shortcut> wantedShortcuts() const;
    // Listens for the Response of the next call made with this token; returns the token.
    QString expectResponse(const char* slot);

    QDBusConnection bus_;
    std::map<Handle, Registration> registrations_;
    std::map<QString, QString> descriptions_;
    Handle nextHandle_ = 1;
    QString sessionHandle_;
    QList<Shortcut> boundShortcuts_;
    QList<Shortcut> requestedShortcuts_;
    QString pendingRequestPath_;  // the portal request awaiting its Response
    bool syncScheduled_ = false;
    bool warned_ = false;
    int tokenCounter_ = 0;
};

}  // namespace tavelo::platform
