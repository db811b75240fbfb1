/*
 * Names, locks, finds, reads and deletes draft files in one folder. Ownership rests on a lock file
 * beside each draft: create() takes the lock for a fresh name, and claimLeftOvers() takes
 * whichever locks are free. Both hand back a HeldDraft, which open() and remove() then work on. No
 * draft is written here.
 */
#include "editor/export/DraftFolder.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "platform/LogLine.h"
#include "platform/files/PrivateStateDir.h"
#include "platform/files/PrivateTempDir.h"
#include "styling/Styling.h"

namespace tavelo::editor {

namespace {

std::shared_ptr<QLockFile> lockFor(const QString& draft) {
    // For "draft-a.tavelo" the lock is "draft-a.tavelo.lock", a name the "*.tavelo" search for
    // left-over drafts does not match.
    auto lock = std::make_shared<QLockFile>(draft + QStringLiteral(".lock"));
    // Never stale by age: an editor may stay open for days. A lock whose process has died is
    // stale all the same (QLockFile checks the process).
    lock->setStaleLockTime(0);
    return lock;
}

}  // namespace

QString DraftFolder::defaultPath() {
    const std::optional<QString> state = platform::PrivateStateDir::path();
    // With an empty path, create() logs and gives nothing, and claimLeftOvers() finds nothing.
    return state ? QDir(*state).filePath(QStringLiteral("drafts")) : QString();
}

DraftFolder::DraftFolder(QString path) : path_(std::move(path)) {}

bool DraftFolder::makePrivate() const {
    if (path_.isEmpty() || !platform::PrivateTempDir::makePrivateDirectory(path_)) {
        platform::logLine(
            QStringLiteral("⚠️ No private folder for drafts (%1); unsaved edits are "
                           "not kept in case Tavelo ends")
                .arg(path_));
        return false;
    }
    return true;
}

std::optional<HeldDraft> DraftFolder::create() const {
    if (!makePrivate()) {
        return std::nullopt;
    }
    const QString path = QDir(path_).filePath(
        QStringLiteral("draft-%1%2")
            .arg(QUuid::createUuid().toString(QUuid::WithoutBraces), QLatin1String(extension)));
    std::shared_ptr<QLockFile> lock = lockFor(path);
    // Zero means no waiting: the lock is had at once or the draft is given up.
    if (!lock->tryLock(0)) {
        platform::logLine(QStringLiteral("⚠️ Cannot lock the draft %1").arg(path));
        return std::nullopt;
    }
    return HeldDraft{path, std::move(lock)};
}

std::vector<HeldDraft> DraftFolder::claimLeftOvers() const {
    std::vector<HeldDraft> claimed;
    // A missing folder just means no left-overs; it is not created for the search.
    if (path_.isEmpty() || !QFileInfo(path_).isDir()) {
        return claimed;
    }
    // QDir::Time alone sorts newest first; Reversed turns that into oldest first.
    const QFileInfoList files = QDir(path_).entryInfoList(
        {QStringLiteral("*") + QLatin1String(extension)}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo& file : files) {
        std::shared_ptr<QLockFile> lock = lockFor(file.absoluteFilePath());
        // Held by a running editor, here or in another Tavelo: not left over.
        if (lock->tryLock(0)) {
            claimed.push_back({file.absoluteFilePath(), std::move(lock)});
        }
    }
    return claimed;
}

std::optional<DraftFolder::Opened> DraftFolder::open(const HeldDraft& draft) {
    styling::ProjectFile::Loaded loaded = styling::ProjectFile::load(draft.path);
    if (!loaded.screenshot.isNull()) {
        return Opened{std::move(loaded.screenshot), std::move(loaded.document)};
    }
    QString aside = draft.path + QStringLiteral(".corrupt");
    // Looks for a free name so an earlier set-aside file is not in the way:
    // "draft-a.tavelo.corrupt" first, then "draft-a.tavelo.2.corrupt", then 3.
    for (int n = 2; QFileInfo::exists(aside); ++n) {
        aside = draft.path + QStringLiteral(".%1.corrupt").arg(n);
    }
    const bool moved = QFile::rename(draft.path, aside);
    platform::logLine(QStringLiteral("❌ Draft %1 cannot be read (%2); %3")
                          .arg(draft.path, loaded.error,
                               moved ? QStringLiteral("kept aside as ") + aside
                                     : QStringLiteral("left where it is")));
    return std::nullopt;
}

void DraftFolder::remove(HeldDraft& draft) {
    // The file goes while the lock is still held, so no other process can claim the draft in
    // between. The lock is shared, so unlocking releases it for every copy of this HeldDraft.
    QFile::remove(draft.path);
    if (draft.lock) {
        draft.lock->unlock();
    }
}

}  // namespace tavelo::editor
