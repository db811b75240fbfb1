/*
 * Ties each preference to one key of the settings store, shared by its getter and setter, with the
 * default standing only in the getter. Four getters leave the stored value's type to the store's
 * boolValue, while showHomeOnLogin judges the raw value itself.
 */
#include "app/AppSettings.h"

#include <QVariant>

#include "platform/files/SettingsStore.h"

namespace tavelo::app {

bool AppSettings::showHomeOnLogin() const {
    // The text must match exactly: "False" or "0" still gives true. An absent value is neither a
    // Boolean nor a string, so it gives true as well.
    const QVariant raw = store_.rawValue(showHomeOnLoginKey);
    if (raw.typeId() == QMetaType::Bool) {
        return raw.toBool();
    }
    // The INI store keeps no types: a stored false reads back as the text "false".
    return !(raw.typeId() == QMetaType::QString && raw.toString() == u"false");
}

bool AppSettings::launchAtLoginEnabled() const {
    return store_.boolValue(launchAtLoginEnabledKey, false);
}

bool AppSettings::closeOnSaveEnabled() const {
    return store_.boolValue(closeOnSaveEnabledKey, true);
}

bool AppSettings::closeOnCopyEnabled() const {
    return store_.boolValue(closeOnCopyEnabledKey, true);
}

bool AppSettings::playSoundOnScreenshot() const {
    return store_.boolValue(playSoundOnScreenshotKey, true);
}

void AppSettings::setShowHomeOnLogin(bool value) {
    store_.setBool(showHomeOnLoginKey, value);
}

void AppSettings::setLaunchAtLoginEnabled(bool value) {
    store_.setBool(launchAtLoginEnabledKey, value);
}

void AppSettings::setCloseOnSaveEnabled(bool value) {
    store_.setBool(closeOnSaveEnabledKey, value);
}

void AppSettings::setCloseOnCopyEnabled(bool value) {
    store_.setBool(closeOnCopyEnabledKey, value);
}

void AppSettings::setPlaySoundOnScreenshot(bool value) {
    store_.setBool(playSoundOnScreenshotKey, value);
}

}  // namespace tavelo::app
