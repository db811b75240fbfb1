#pragma once

#include <functional>
#include <optional>

#include <QString>

class QWindow;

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

    // What the folder chooser is asked: the window it belongs to (it is stacked above that
    // window and blocks it; null: a window of its own) and the folder it opens in.
    struct Prompt {
        QWindow* over = nullptr;
        QString startFolder;
    };
    using Chooser = std::function<std::optional<QString>(const Prompt& prompt)>;

    // chooseFolder runs the modal folder chooser and yields the chosen folder, or absent when
    // the user cancelled. beforePrompt brings the program forward first.
    SaveFolderAccess(platform::SettingsStore& settings, Chooser chooseFolder,
                     std::function<void()> beforePrompt = {});

    // Asks for the folder over `over`, the window the user acted in.
    void promptForSaveFolder(QWindow* over = nullptr);
    // The stored folder when it is still a folder; absent otherwise (the stored value is kept).
    std::optional<QString> resolveSaveFolder();

    // Where the chooser opens: the folder chosen before while it exists, else the user's
    // pictures folder (XDG user dirs) when there is one, else the Desktop.
    static QString startFolder(const std::optional<QString>& current, const QString& pictures,
                               const QString& desktop);

    // The stored reference of a folder, and the folder a stored reference names.
    static QByteArray bookmarkData(const QString& folder);
    static std::optional<QString> resolveBookmark(const QByteArray& data, QString* error);

private:
    platform::SettingsStore& settings_;
    Chooser chooseFolder_;
    std::function<void()> beforePrompt_;
};

}  // namespace tavelo::intake
