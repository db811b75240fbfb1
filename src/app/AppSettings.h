#pragma once

#include <QString>

namespace tavelo::platform {
class SettingsStore;
}

namespace tavelo::app {

// The program's Boolean preferences with their defaults. Every read goes to the store, so a
// change made anywhere takes effect at the next read; defaults are never written.
class AppSettings {
public:
    static inline const QString showHomeOnLoginKey = QStringLiteral("showHomeOnLogin");
    static inline const QString launchAtLoginEnabledKey = QStringLiteral("launchAtLoginEnabled");
    static inline const QString closeOnSaveEnabledKey = QStringLiteral("closeOnSaveEnabled");
    static inline const QString closeOnCopyEnabledKey = QStringLiteral("closeOnCopyEnabled");
    static inline const QString playSoundOnScreenshotKey = QStringLiteral("playSoundOnScreenshot");

    explicit AppSettings(platform::SettingsStore& store) : store_(store) {}

    // Start-up's reading: only a stored false keeps the home window closed; anything else,
    // absent or not a Boolean at all, shows it.
    bool showHomeOnLogin() const;
    bool launchAtLoginEnabled() const;
    bool closeOnSaveEnabled() const;
    bool closeOnCopyEnabled() const;
    bool playSoundOnScreenshot() const;

    void setShowHomeOnLogin(bool value);
    void setLaunchAtLoginEnabled(bool value);
    void setCloseOnSaveEnabled(bool value);
    void setCloseOnCopyEnabled(bool value);
    void setPlaySoundOnScreenshot(bool value);

    platform::SettingsStore& store() const { return store_; }

private:
    platform::SettingsStore& store_;
};

}  // namespace tavelo::app
