#pragma once

#include <optional>

#include <QString>

#include "intake/CaptureMode.h"
#include "intake/HotkeyType.h"

namespace tavelo::platform {
class SettingsStore;
}

namespace tavelo::intake {
class HotkeyRegistry;
}

namespace tavelo::home {

// What the home window asks of the application that hosts it: the settings its switches are
// bound to, the hot-key and save-folder operations, the launch-at-login registration and the
// update check.
class HomeActions {
public:
    virtual ~HomeActions() = default;

    virtual platform::SettingsStore& settingsStore() = 0;

    // Store one combination, re-register the hot keys and refresh the tray menu.
    virtual void updateScreenshotHotkey(quint32 keyCode, quint32 modifierFlags) = 0;
    virtual void updateClipboardHotkey(quint32 keyCode, quint32 modifierFlags) = 0;
    virtual void updateSelectAreaHotkey(quint32 keyCode, quint32 modifierFlags) = 0;
    virtual void updateTextFromAreaHotkey(quint32 keyCode, quint32 modifierFlags) = 0;

    virtual void promptForSaveFolder() = 0;
    virtual std::optional<QString> resolveSaveFolder() = 0;

    // The "Launch at Login" switch changed; the setting already holds the new value.
    virtual void launchAtLoginChangedFromHome(bool enabled) = 0;
    // Copies the autostart registration into "launchAtLoginEnabled" (and applies a change).
    virtual void copyLaunchAtLoginStatusIntoSetting() = 0;

    // Starts one check for a newer release than currentVersion; when one is out with a
    // download address, its alert is shown later from the event loop.
    virtual void startUpdateCheck(const QString& currentVersion) = 0;

    // The appearance setting changed; the setting already holds the new choice.
    virtual void appearanceChangedFromHome() = 0;

    // The registered hot keys, whose state the page shows; null: none shown.
    virtual intake::HotkeyRegistry* hotkeyRegistry() = 0;
    // One of the page's capture buttons: the page is taken out of the picture first.
    virtual void captureFromHome(intake::CaptureMode mode) = 0;

    // The update operation of one hot key.
    void updateHotkey(intake::HotkeyType type, quint32 keyCode, quint32 modifierFlags) {
        switch (type) {
            case intake::HotkeyType::screenshot:
                updateScreenshotHotkey(keyCode, modifierFlags);
                break;
            case intake::HotkeyType::clipboard:
                updateClipboardHotkey(keyCode, modifierFlags);
                break;
            case intake::HotkeyType::selectArea:
                updateSelectAreaHotkey(keyCode, modifierFlags);
                break;
            case intake::HotkeyType::textFromArea:
                updateTextFromAreaHotkey(keyCode, modifierFlags);
                break;
        }
    }
};

}  // namespace tavelo::home
