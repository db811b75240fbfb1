#pragma once

#include <algorithm>
#include <map>
#include <memory>

#include <QString>
#include <QStringList>

#include "platform/hotkeys/GlobalHotkeyService.h"

using GSettings = struct _GSettings;

namespace tavelo::platform {

// Hot keys on GNOME where it offers no GlobalShortcuts portal (GNOME 43 and older): our keys
// become GNOME's own custom shortcuts (Settings › Keyboard › Custom Shortcuts), each running
// `tavelo capture …`, which hands the capture to the running program. Nothing is written until
// the user agrees (applyRemedy(setUpInDesktop)); afterwards GNOME's entries are the truth: what
// the user changes there is what the home window shows, and a key recorded in Tavelo updates
// its entry.
class GnomeCustomShortcutService : public GlobalHotkeyService {
    Q_OBJECT
public:
    // The media-keys schema that holds the list, and the relocatable one of each entry.
    static constexpr const char* listSchema = "org.gnome.settings-daemon.plugins.media-keys";
    static constexpr const char* entrySchema =
        "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
    static constexpr const char* entryFolder =
        "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";

    // Whether this is a GNOME session (XDG_CURRENT_DESKTOP) with GNOME's settings schemas.
    static bool isOffered();
    // The service for a GNOME session; none elsewhere. `executable` is what the shortcuts run.
    static std::unique_ptr<GnomeCustomShortcutService> forSession(const QString& executable);

    explicit GnomeCustomShortcutService(QString executable);
    ~GnomeCustomShortcutService() override;

    Handle registerHotkey(quint32 keyCode, quint32 modifierFlags, const QString& name,
                          quint32 id) override;
    void unregisterHotkey(Handle handle) override;
    void describeHotkey(const QString& name, const QString& description) override;
    HotkeyStatus status(const QString& name) const override;
    // setUpInDesktop adds an entry for every registered key that has none; others are ignored.
    void applyRemedy(HotkeyRemedy remedy) override;

    // "<Control><Shift>6": a combination as GNOME's shortcut lists write it; empty when the key
    // has no name.
    static QString accelerator(quint32 keyCode, quint32 modifierFlags);
    // "Ctrl+Shift+6" for an accelerator, as the home window writes keys; empty if unreadable.
    static QString readable(const QString& accelerator);
    // The entry's path for one of our names.
    static QString entryPath(const QString& name);
    // The command line an entry runs for a name; empty for a name no capture mode has.
    QString commandFor(const QString& name) const;

private:
    struct Registration {
        QString name;
        QString accelerator;
    };

    // The entry's settings object, made on first use and kept to hear its changes.
    GSettings* entry(const QString& name) const;
    bool isListed(const QString& name) const;
    void writeEntry(const QString& name, const QString& accelerator);
    void announceAll();
    static void onListChanged(GSettings*, const char* key, void* self);
    static void onEntryChanged(GSettings*, const char* key, void* self);

    QString executable_;
    GSettings* list_ = nullptr;
    mutable std::map<QString, GSettings*> entries_;
    std::map<Handle, Registration> registrations_;
    // The last combination registered per name in this run: a different one later is a key
    // recorded in Tavelo, which updates GNOME's entry; the first is not written over an entry
    // the user may have changed in GNOME.
    std::map<QString, QString> lastRegistered_;
    std::map<QString, QString> descriptions_;
    Handle nextHandle_ = 1;
};

}  // namespace tavelo::platform
