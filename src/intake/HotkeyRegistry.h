#pragma once

#include <array>
#include <optional>

#include <QObject>

#include "intake/CaptureMode.h"
#include "intake/HotkeyConfig.h"
#include "intake/HotkeyType.h"
#include "platform/hotkeys/GlobalHotkeyService.h"

namespace tavelo::platform {
class SettingsStore;
}

namespace tavelo::intake {

// The global hot keys: their stored combinations, their registrations with the
// platform's hot-key service, and the handler that turns a press into a capture request.
class HotkeyRegistry : public QObject {
    Q_OBJECT
public:
    HotkeyRegistry(platform::SettingsStore& settings, platform::GlobalHotkeyService& service,
                   QObject* parent = nullptr);
    ~HotkeyRegistry() override;  // unregisters what is registered

    // Unregisters them all, reads each stored combination (default when absent or
    // undecodable, the stored value left alone) and registers them in order.
    void registerHotkeys();

    // Store one combination, re-register them all, then announce hotkeysChanged. A hot key that
    // is not set (HotkeyConfig::unassigned()) is stored but never registered.
    void updateScreenshotHotkey(quint32 keyCode, quint32 modifierFlags);
    void updateClipboardHotkey(quint32 keyCode, quint32 modifierFlags);
    void updateSelectAreaHotkey(quint32 keyCode, quint32 modifierFlags);
    void updateHotkey(HotkeyType type, quint32 keyCode, quint32 modifierFlags);
    // The defaults, applied through the update operations in order.
    void resetToDefaults();

    HotkeyConfig hotkeyConfig() const;  // edit capture
    HotkeyConfig clipboardHotkeyConfig() const;
    HotkeyConfig selectHotkeyConfig() const;
    HotkeyConfig config(HotkeyType type) const;

    // What the platform made of a type's combination; an unset key is reported as working so
    // the home window shows nothing alarming for it.
    platform::HotkeyStatus status(HotkeyType type) const;
    // The platform's hot-key service, for the one remedy the home window offers.
    platform::GlobalHotkeyService& service() const { return service_; }

    static HotkeyConfig defaultConfig(HotkeyType type);
    // What a type's key captures, and that capture's title in the tray menu.
    static CaptureMode captureMode(HotkeyType type);
    static QString captureTitle(HotkeyType type);
    static QString settingsKey(HotkeyType type);

    // A press: matches the name of one of our hot keys ("take-screenshot-and-edit",
    // "copy-screenshot", "select-area", "copy-text-from-area") and queues the capture on the
    // main thread. Returns whether the name was one of ours.
    bool hotKeyEventHandler(const QString& name);

signals:
    // Queued: emitted on a later turn of the event loop, never inside the press handler.
    void captureRequested(tavelo::intake::CaptureMode mode);
    void hotkeysChanged();
    void statusChanged(tavelo::intake::HotkeyType type);

private:
    void unregisterAll();

    platform::SettingsStore& settings_;
    platform::GlobalHotkeyService& service_;  // outlives the registry
    // Indexed by HotkeyType: edit capture, clipboard, select area, text from an area.
    std::array<HotkeyConfig, hotkeyTypeCount> configs_;
    std::array<std::optional<platform::GlobalHotkeyService::Handle>, hotkeyTypeCount> handles_;
};

}  // namespace tavelo::intake
