#pragma once

#include <functional>
#include <optional>

#include <QString>

namespace tavelo::platform {
class SettingsStore;
}

namespace tavelo::intake {

// The folder the editor saves into: chosen once by the user, remembered in the settings as
// the folder's absolute path (platform::settings::saveFolderBookmark), resolved again by each
// caller.
class SaveFolderAccess {
public:
    static inline const QString chooserMessage =
        QStringLiteral("Choose a folder to save screenshots");

    // chooseFolder runs the modal folder chooser and yields the chosen folder, or absent when
    // the user cancelled. beforePrompt brings the program forward first.
    SaveFolderAccess(platform::SettingsStore& settings,
                     std::function<std::optional<QString>()> chooseFolder,
                     std::function<void()> beforePrompt = {});

    void promptForSaveFolder();
    // The stored folder when it is still a folder; absent otherwise (the stored value is kept).
    std::optional<QString> resolveSaveFolder();

    // The stored reference of a folder, and the folder a stored reference names.
    static QByteArray bookmarkData(const QString& folder);
    static std::optional<QString> resolveBookmark(const QByteArray& data, QString* error);

private:
    platform::SettingsStore& settings_;
    std::function<std::optional<QString>()> chooseFolder_;
    std::function<void()> beforePrompt_;
};

}  // namespace tavelo::intake
