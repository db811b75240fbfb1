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
//
// The shortcuts go along with CreateSession as well as to BindShortcuts: KDE's portal binds only
// those given at CreateSession (and answers with what it bound there), while its BindShortcuts
// opens System Settings; so where the session's answer already lists the shortcuts, BindShortcuts
// is never called. The session token is fixed: KDE names the shortcut component after it, and
// the keys a user picks in System Settings belong to that component across restarts.
class PortalHotkeyService : public GlobalHotkeyService {
    Q_OBJECT
public:
    // How a combination with Shift is written as a trigger. KWin matches a key by the symbol it
    // types, with Shift used up when it changes a digit or punctuation into another symbol:
    // Ctrl+Shift+6 arrives as Ctrl+^ on a US layout, so it is offered in that form there.
    enum class TriggerStyle { keyWithShift, shiftedSymbol };

    // The session token, and so the name of KDE's shortcut component; no process id, so a
    // restart finds the same component.
    static constexpr const char* sessionToken = "tavelo";
    // The log line for desktops that offer no way to grab keys.
    static constexpr const char* bindingHint =
        "ℹ️ Global hot keys are not available on this desktop: bind `tavelo capture edit`, "
        "`tavelo capture clipboard` and `tavelo capture area` to keys in the desktop's keyboard "
        "settings";

    // The service when the session bus offers the portal interface, else none.
    static std::unique_ptr<PortalHotkeyService> forSessionBus(TriggerStyle style);
    static bool isOffered(const QDBusConnection& bus);

    explicit PortalHotkeyService(const QDBusConnection& bus,
                                 TriggerStyle style = TriggerStyle::keyWithShift);
    ~PortalHotkeyService() override;

    // A name that is not a valid shortcut id is logged and never fires.
    Handle registerHotkey(quint32 keyCode, quint32 modifierFlags, const QString& name,
                          quint32 id) override;
    void unregisterHotkey(Handle handle) override;
    void describeHotkey(const QString& name, const QString& description) override;
    HotkeyStatus status(const QString& name) const override;
    // Opens the desktop's shortcut settings (KDE's, at Tavelo's component); only ever on request.
    void applyRemedy(HotkeyRemedy remedy) override;

    // "CTRL+SHIFT+6" (or "CTRL+asciicircum" in the shifted-symbol style): a combination in the
    // trigger form of the XDG shortcuts standard.
    static QString preferredTrigger(quint32 keyCode, quint32 modifierFlags,
                                    TriggerStyle style = TriggerStyle::keyWithShift);

private slots:
    void onSessionCreated(uint response, const QVariantMap& results);
    void onShortcutsBound(uint response, const QVariantMap& results);
    void onActivated(const QDBusMessage& message);
    void onShortcutsChanged(const QDBusMessage& message);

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

    // The shortcuts as the portal takes them, a(sa{sv}).
    static QVariant portalShortcuts(const QList<Shortcut>& shortcuts);
    void scheduleSync();
    void sync();
    QList<Shortcut> wantedShortcuts() const;
    // Listens for the Response of the next call made with this token; returns the token.
    QString expectResponse(const char* slot);
    // Records what the desktop says it bound: "shortcuts" of an answer, a(sa{sv}).
    void takeBoundShortcuts(const QVariant& shortcuts);
    void setStatus(const QString& name, const HotkeyStatus& status);
    // Tells the log when the desktop bound another key than asked for, or none.
    void logBinding(const QString& name, const HotkeyStatus& status) const;
    void setAllStatuses(const HotkeyStatus& status);

    QDBusConnection bus_;
    TriggerStyle style_;
    std::map<Handle, Registration> registrations_;
    std::map<QString, HotkeyStatus> statuses_;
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
