#pragma once

#include <QString>

#include "platform/files/SettingsKeys.h"
#include "platform/files/SettingsStore.h"

namespace tavelo::platform {

// The home window's choice of look: follow the desktop, or force light or dark.
enum class AppearanceChoice {
    system,
    light,
    dark,
};

// The choice in the settings store, as text so the file reads plainly. The default (follow the
// desktop) is never written.
struct AppearanceSetting {
    static AppearanceChoice read(const SettingsStore& store) {
        const QString stored = store.string(settings::appearance).value_or(QString());
        if (stored == u"light") {
            return AppearanceChoice::light;
        }
        if (stored == u"dark") {
            return AppearanceChoice::dark;
        }
        return AppearanceChoice::system;
    }

    static void write(SettingsStore& store, AppearanceChoice choice) {
        switch (choice) {
            case AppearanceChoice::system:
                store.remove(settings::appearance);
                break;
            case AppearanceChoice::light:
                store.setString(settings::appearance, QStringLiteral("light"));
                break;
            case AppearanceChoice::dark:
                store.setString(settings::appearance, QStringLiteral("dark"));
                break;
        }
    }
};

}  // namespace tavelo::platform
