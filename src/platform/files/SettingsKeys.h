#pragma once

#include <QLatin1String>

#include "platform/files/BoolSetting.h"

// Every key of the settings store (~/.config/Tavelo/Tavelo.conf), spelled once. The names are
// what users' stores already hold: renaming one loses what was stored under it.
namespace tavelo::platform::settings {

// The home window's switches.
inline constexpr BoolSetting launchAtLoginEnabled{QLatin1String("launchAtLoginEnabled"), false};
// Start-up shows the home window unless the stored value is false.
inline constexpr BoolSetting showHomeOnLogin{QLatin1String("showHomeOnLogin"), true};
inline constexpr BoolSetting closeOnSaveEnabled{QLatin1String("closeOnSaveEnabled"), true};
inline constexpr BoolSetting closeOnCopyEnabled{QLatin1String("closeOnCopyEnabled"), true};
inline constexpr BoolSetting playSoundOnScreenshot{QLatin1String("playSoundOnScreenshot"), true};
// Off until the user turns it on, so a fresh start opens no network connection.
inline constexpr BoolSetting checkForUpdatesEnabled{QLatin1String("checkForUpdatesEnabled"), false};

// Set once the user has seen how to reach Tavelo on a desktop without a tray.
inline constexpr BoolSetting noTrayNoteSeen{QLatin1String("noTrayNoteSeen"), false};

// Light or dark whatever the desktop says, as the text "light" or "dark"; absent or anything
// else follows the desktop (platform::AppearanceSetting).
inline constexpr QLatin1String appearance("appearance");

// What becomes of a screenshot the desktop's own tool saves, as the text "edit" or "ignore";
// absent or anything else offers it in a notification (platform::DesktopScreenshotSetting).
inline constexpr QLatin1String desktopScreenshotAction("desktopScreenshotAction");

// Data keys. Their stored forms and defaults belong to the classes named here, which read
// them.

// The save folder's absolute path as UTF-8 bytes (intake::SaveFolderAccess).
inline constexpr QLatin1String saveFolderBookmark("saveFolderBookmark4");

// The hot keys as {"keyCode", "modifierFlags"} JSON; their default combinations are
// intake::HotkeyRegistry's.
inline constexpr QLatin1String screenshotHotkey("customScreenshotHotkey");
inline constexpr QLatin1String clipboardHotkey("clipboardScreenshotHotkey");
inline constexpr QLatin1String selectAreaHotkey("selectAreaScreenshotHotkey");
inline constexpr QLatin1String textFromAreaHotkey("copyTextFromAreaHotkey");

// The user's own gradient presets as JSON lists (styling::UserPresets).
inline constexpr QLatin1String userLinearPresets("userLinearPresets");
inline constexpr QLatin1String userMeshPresets("userMeshPresets");

// The look of the next annotation as a JSON object with styling::AnnotationFields' keys
// (editor::AnnotationChoices).
inline constexpr QLatin1String annotationStyle("annotationStyle");

// Where the update check reads the release document, as text; the built-in address while
// absent.
inline constexpr QLatin1String updateEndpoint("updateEndpoint");
inline constexpr QLatin1String defaultUpdateEndpoint(
    "https://firestore.googleapis.com/v1/projects/tavelo-app/databases/(default)/documents");

}  // namespace tavelo::platform::settings
