#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QImage>
#include <QJsonObject>
#include <QLockFile>
#include <QString>

namespace tavelo::editor {

// A draft this process holds: the file and the lock beside it (path + ".lock") that tells every
// other Tavelo it is in use. The lock goes when the last copy of this goes.
struct HeldDraft {
    QString path;
    std::shared_ptr<QLockFile> lock;
};

// The folder of the editors' drafts: one project file (ProjectFile) per open editor with unsaved
// work, so that a crash or a killed session loses nothing. A draft whose lock no live process
// holds is left over and is offered at the next start. The folder is private (0700) and every
// draft readable by its owner only (0600): a draft holds the unredacted screenshot.
class DraftFolder {
public:
    // PrivateStateDir/drafts; empty when there is no private state directory.
    static QString defaultPath();

    explicit DraftFolder(QString path);
    const QString& path() const { return path_; }

    // A new draft's name, held; absent (with a log line) when the folder cannot be made private.
    std::optional<HeldDraft> create() const;
    // The drafts no live process holds, now held by this one, oldest first.
    std::vector<HeldDraft> claimLeftOvers() const;

    struct Opened {
        QImage screenshot;
        QJsonObject document;
    };
    // Reads a draft whole; one that cannot be read is logged and set aside (renamed with
    // ".corrupt"), so it is never offered again, and nothing comes back.
    static std::optional<Opened> open(const HeldDraft& draft);
    // Deletes the draft and lets its lock go.
    static void remove(HeldDraft& draft);

    static constexpr const char* extension = ".tavelo";

private:
    bool makePrivate() const;

    QString path_;
};

}  // namespace tavelo::editor
