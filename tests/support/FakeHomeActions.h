/*
 * Stands in for the program behind the home window. Most calls are turned into a line of text in
 * calls, so a test can compare the whole sequence at once; folders and the hotkey registry come
 * from public members that the test sets.
 */
#pragma once

#include <optional>

#include <QStringList>

#include "home/HomeActions.h"
#include "platform/files/SettingsStore.h"

namespace tavelo::test {

// Records what the home window asks of the program, one line per call, in order.
class FakeHomeActions : public home::HomeActions {
public:
    // The store is kept by reference and must outlive this object.
    explicit FakeHomeActions(platform::SettingsStore& store) : store_(store) {}

    // Handing out the store leaves no line in calls, and neither does hotkeyRegistry, so tests
    // cannot count these lookups.
    platform::SettingsStore& settingsStore() override { return store_; }
    void updateScreenshotHotkey(quint32 keyCode, quint32 modifierFlags) override {
        record(QStringLiteral("screenshot"), keyCode, modifierFlags);
    }
    void updateClipboardHotkey(quint32 keyCode, quint32 modifierFlags) override {
        record(QStringLiteral("clipboard"), keyCode, modifierFlags);
    }
    void updateSelectAreaHotkey(quint32 keyCode, quint32 modifierFlags) override {
        record(QStringLiteral("selectArea"), keyCode, modifierFlags);
    }
    void updateTextFromAreaHotkey(quint32 keyCode, quint32 modifierFlags) override {
        record(QStringLiteral("textFromArea"), keyCode, modifierFlags);
    }
    void promptForSaveFolder() override {
        calls << QStringLiteral("promptForSaveFolder");
        // A cancelled chooser keeps the earlier folder, yet the call has already been recorded.
        if (chosenFolder) {
            folder = chosenFolder;
        }
    }
    std::optional<QString> resolveSaveFolder() override {
        calls << QStringLiteral("resolveSaveFolder");
        return folder;
    }
    void launchAtLoginChangedFromHome(bool enabled) override {
        calls << QStringLiteral("launchAtLogin %1").arg(enabled ? "on" : "off");
    }
    void copyLaunchAtLoginStatusIntoSetting() override {
        calls << QStringLiteral("copyLaunchAtLoginStatus");
    }
    void startUpdateCheck(const QString& currentVersion) override {
        calls << QStringLiteral("startUpdateCheck ") + currentVersion;
    }
    void appearanceChangedFromHome() override { calls << QStringLiteral("appearanceChanged"); }
    // Null until a test sets it, so code that asks for the registry has to cope with having none.
    intake::HotkeyRegistry* hotkeyRegistry() override { return registry; }
    void captureFromHome(intake::CaptureMode mode) override {
        // The mode is written as its number, so reordering the enumerators changes the lines that
        // tests expect.
        calls << QStringLiteral("capture %1").arg(static_cast<int>(mode));
    }

    // "screenshot 25 0x300"
    static QString updateLine(const QString& name, quint32 keyCode, quint32 modifierFlags) {
        // The key code is written in decimal and the flags in hexadecimal without padding: 25 and
        // 768 give "25 0x300". Tests can build their expected lines with this same function.
        return QStringLiteral("%1 %2 0x%3").arg(name).arg(keyCode).arg(modifierFlags, 0, 16);
    }

    QStringList calls;
    std::optional<QString> folder;
    std::optional<QString> chosenFolder;         // what the chooser yields; absent: cancelled
    intake::HotkeyRegistry* registry = nullptr;  // the keys whose state the page shows

private:
    void record(const QString& name, quint32 keyCode, quint32 modifierFlags) {
        calls << updateLine(name, keyCode, modifierFlags);
    }

    platform::SettingsStore& store_;
};

}  // namespace tavelo::test
