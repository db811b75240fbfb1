#pragma once

#include <QString>

#include "platform/files/SettingsKeys.h"
#include "platform/files/SettingsStore.h"

namespace tavelo::platform {

// What Tavelo does when the desktop's own screenshot tool saves a picture.
enum class DesktopScreenshotChoice {
    offerToStyle,  // a notification with a "Style" action
    openEditor,
    ignore,
};

// The choice in the settings store, as text so the file reads plainly. The default (offer it)
// is never written.
struct DesktopScreenshotSetting {
    static DesktopScreenshotChoice read(const SettingsStore& store) {
        const QString stored = store.string(settings::desktopScreenshotAction).value_or(QString());
        if (stored == u"edit") {
            return DesktopScreenshotChoice::openEditor;
        }
        if (stored == u"ignore") {
            return DesktopScreenshotChoice::ignore;
        }
        return DesktopScreenshotChoice::offerToStyle;
    }

    static void write(SettingsStore& store, DesktopScreenshotChoice choice) {
        switch (choice) {
            case DesktopScreenshotChoice::offerToStyle:
                store.remove(settings::desktopScreenshotAction);
                break;
            case DesktopScreenshotChoice::openEditor:
                store.setString(settings::desktopScreenshotAction, QStringLiteral("edit"));
                break;
            case DesktopScreenshotChoice::ignore:
                store.setString(settings::desktopScreenshotAction, QStringLiteral("ignore"));
                break;
        }
    }
};

}  // namespace tavelo::platform
