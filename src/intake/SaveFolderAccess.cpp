/*
 * Asks for, remembers and looks up the folder that screenshots are saved into. The setting holds a
 * cleaned absolute path in UTF-8; promptForSaveFolder writes it and resolveSaveFolder reads it.
 * Both pass it through resolveBookmark, which looks at the disk each time, so nothing is cached
 * and a folder that has gone is noticed at the next use.
 */
#include "intake/SaveFolderAccess.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include "platform/LogLine.h"
#include "platform/files/SettingsKeys.h"
#include "platform/files/SettingsStore.h"

namespace tavelo::intake {

using platform::logLine;

SaveFolderAccess::SaveFolderAccess(platform::SettingsStore& settings, Chooser chooseFolder,
                                   std::function<void()> beforePrompt)
    : settings_(settings),
      chooseFolder_(std::move(chooseFolder)),
      beforePrompt_(std::move(beforePrompt)) {}

// A relative path is made absolute against the current working directory, then tidied as text:
// "/data/shots/../pics/" is stored as "/data/pics". Symbolic links are kept as they are.
QByteArray SaveFolderAccess::bookmarkData(const QString& folder) {
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()).toUtf8();
}

// The error pointer must not be null; it is written on failure only. Relative paths are refused
// because their meaning would change with the working directory.
std::optional<QString> SaveFolderAccess::resolveBookmark(const QByteArray& data, QString* error) {
    const QString path = QString::fromUtf8(data);
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
        *error = QStringLiteral("The bookmark data is not a folder reference.");
        return std::nullopt;
    }
    // Also fails when the path now names an ordinary file, though the message is the same.
    if (!QFileInfo(path).isDir()) {
        *error = QStringLiteral("The folder “%1” doesn’t exist.").arg(path);
        return std::nullopt;
    }
    return path;
}

// Depends on nothing but its arguments and the disk. The desktop is the last resort and is
// returned without a check.
QString SaveFolderAccess::startFolder(const std::optional<QString>& current,
                                      const QString& pictures, const QString& desktop) {
    if (current && QFileInfo(*current).isDir()) {
        return *current;
    }
    // The pictures folder of XDG user dirs may be named but never made.
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) {
        return pictures;
    }
    return desktop;
}

void SaveFolderAccess::promptForSaveFolder(QWindow* over) {
    logLine(QStringLiteral("promptForSaveFolder triggered"));
    // The callback is optional, and calling an empty std::function throws.
    if (beforePrompt_) {
        beforePrompt_();
    }
    // Read quietly: the resolving log lines belong to saves, not to the question.
    const std::optional<QByteArray> stored = settings_.data(platform::settings::saveFolderBookmark);
    std::optional<QString> current;
    QString ignored;
    if (stored) {
        // A stored folder that no longer resolves leaves this empty, and startFolder then moves on
        // to the pictures folder.
        current = resolveBookmark(*stored, &ignored);
    }
    const Prompt prompt{
        over,
        startFolder(current, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                    QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))};
    // Having no chooser counts as a cancelled one, and either way the stored folder is left
    // untouched.
    const std::optional<QString> chosen = chooseFolder_ ? chooseFolder_(prompt) : std::nullopt;
    if (!chosen || chosen->isEmpty()) {
        return;
    }
    // From here on the former folder is forgotten, even if the chosen one then fails its check;
    // resolveSaveFolder yields nothing until a later choice succeeds.
    settings_.remove(platform::settings::saveFolderBookmark);
    logLine(QStringLiteral("[Bookmark] Cleared previous bookmark."));
    const QByteArray data = bookmarkData(*chosen);
    QString error;
    // The new reference goes through the same check a later read will apply, so one that does not
    // resolve is never stored.
    if (!resolveBookmark(data, &error)) {
        logLine(QStringLiteral("❌ Failed to save bookmark: ") + error);
        return;
    }
    const QString path = QString::fromUtf8(data);
    settings_.setData(platform::settings::saveFolderBookmark, data);
    logLine(QStringLiteral("✅ Saved screenshot folder: ") + path);
    logLine(QStringLiteral("[Bookmark] Updated bookmark for folder: ") + path);
}

std::optional<QString> SaveFolderAccess::resolveSaveFolder() {
    const std::optional<QByteArray> data = settings_.data(platform::settings::saveFolderBookmark);
    if (!data) {
        return std::nullopt;
    }
    logLine(QStringLiteral("[Bookmark] Loaded bookmark data, attempting to resolve."));
    QString error;
    const std::optional<QString> folder = resolveBookmark(*data, &error);
    if (!folder) {
        logLine(QStringLiteral("[Bookmark] Failed to resolve bookmark: ") + error);
        return std::nullopt;
    }
    QString url = QUrl::fromLocalFile(*folder).toString(QUrl::FullyEncoded);
    if (!url.endsWith(u'/')) {
        url += u'/';
    }
    logLine(QStringLiteral("[Bookmark] Resolved URL: ") + url);
    logLine(QStringLiteral("[Bookmark] Using folder: ") + *folder);
    return folder;
}

}  // namespace tavelo::intake
