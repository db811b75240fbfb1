#pragma once

#include <optional>

#include <QString>
#include <QStringList>

namespace tavelo::intake {

// Screenshots the desktop saves on its own: which files count, and which is the newest.
class DesktopScreenshots {
public:
    // A visible PNG whose name begins "screenshot" or "simulator", ignoring case: GNOME's
    // "Screenshot From …", KDE's "Screenshot_…" and others alike.
    static bool isCandidate(const QString& fileName);

    // The candidate regular file in the folder created last (birth time where the file system keeps
    // it, else the modification time); among equal times the first listed. Absent when the folder
    // holds none or cannot be listed.
    static std::optional<QString> findLatestScreenshot(const QString& folder);
    // The same over several folders, earlier folders first among equal times.
    static std::optional<QString> findLatestScreenshot(const QStringList& folders);

    // Every candidate regular file in the folder, as absolute paths.
    static QStringList candidatesIn(const QString& folder);
};

}  // namespace tavelo::intake
