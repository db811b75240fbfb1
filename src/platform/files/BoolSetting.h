#pragma once

#include <QLatin1String>

#include "platform/files/SettingsStore.h"

namespace tavelo::platform {

// A Boolean preference: its key in the settings store and the value it has until the user
// changes it. The default is never written, so a later version may change it for everyone who
// never chose.
struct BoolSetting {
    QLatin1String key;
    bool defaultValue;

    // The stored value; the default when absent or not a Boolean (INI keeps the text "true" or
    // "false", anything else is no choice).
    bool read(const SettingsStore& store) const { return store.boolValue(key, defaultValue); }
    void write(SettingsStore& store, bool value) const { store.setBool(key, value); }
};

}  // namespace tavelo::platform
