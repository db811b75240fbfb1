#pragma once

#include <optional>

namespace tavelo::platform {
class LoginItemService;
class SettingsStore;
}  // namespace tavelo::platform

namespace tavelo::app {

// Keeps the stored wish to start at login and the desktop's autostart registration in step.
class LaunchAtLogin {
public:
    LaunchAtLogin(platform::SettingsStore& settings, platform::LoginItemService& service)
        : settings_(settings), service_(service) {}

    bool isEnabled() const;
    // At start-up: brings the registration in line with the stored wish.
    void syncAtStartup();
    // The tray menu's item: flips the registration; returns the new check state, or absent when
    // the change failed (the check mark stays as it was).
    std::optional<bool> toggleFromMenu();
    // The home window's switch, after the setting already holds the new value.
    void applyFromHome(bool enabled);
    // The home window appearing: copies the registration into the setting, and when that
    // changes the stored value, applies it as the switch would.
    void copyStatusIntoSetting();

private:
    platform::SettingsStore& settings_;
    platform::LoginItemService& service_;
};

}  // namespace tavelo::app
