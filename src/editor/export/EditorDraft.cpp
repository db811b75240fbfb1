/*
 * Writes the document's unsaved state to its draft file a short while after the last edit, and
 * removes the file once the history is clean. The timer leads to write(), which takes the document
 * on the calling thread and leaves encoding and disk work to a worker; finish() then removes the
 * file, starts another write or just reports. One background write runs at a time, with pending_
 * standing for a change not yet picked up and again_ for a write asked for meanwhile. The
 * destructor writes directly, without the worker.
 */
#include "editor/export/EditorDraft.h"

#include <mutex>

#include <QCoreApplication>
#include <QFile>
#include <QFutureWatcher>
#include <QPointer>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include "editor/export/EditorDocument.h"
#include "platform/LogLine.h"
#include "styling/Styling.h"

namespace tavelo::editor {

// Held by shared pointer, so it outlives the draft while a worker or a watcher still uses it. The
// mutex guards screenshotSection, which the worker fills; the worker does not read discarded.
struct EditorDraft::Shared {
    std::mutex mutex;
    std::optional<QJsonObject> screenshotSection;
    bool discarded = false;
};

namespace {

// The draft's bytes, written whole through a private temporary file; the reason on failure.
std::optional<QString> writePrivately(const QString& path, const QByteArray& bytes) {
    // QSaveFile replaces the target only at commit, so a failure before that leaves the previous
    // draft whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    // Before a byte is in it: the temporary file is what becomes the draft.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return QStringLiteral("cannot make the file private");
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        return file.errorString();
    }
    return std::nullopt;
}

}  // namespace

EditorDraft::EditorDraft(EditorDocument& document, QImage screenshot, HeldDraft held,
                         QObject* parent)
    : QObject(parent),
      document_(document),
      screenshot_(std::move(screenshot)),
      held_(std::move(held)),
      shared_(std::make_shared<Shared>()) {
    // Each edit restarts the timer, so a run of quick edits ends in one write, kDelayMs after the
    // last.
    timer_.setSingleShot(true);
    timer_.setInterval(kDelayMs);
    connect(&timer_, &QTimer::timeout, this, &EditorDraft::write);
    styling::EditHistory& history = document_.history();
    connect(&history, &styling::EditHistory::edited, this, &EditorDraft::schedule);
    connect(&history, &styling::EditHistory::cleanChanged, this, [this](bool clean) {
        if (clean) {
            removeFile();
        } else {
            schedule();
        }
    });
    // Edits made before this object existed sent their signals too early to be heard, so they are
    // scheduled here.
    if (document_.hasUnsavedChanges()) {
        schedule();
    }
}

EditorDraft::~EditorDraft() {
    // The program ends with this editor's work unsaved: what is not yet on disk is written now,
    // here, so the next start finds it.
    // A write still running would land after this one.
    running_.waitForFinished();
    // writing_ counts too: the worker has ended, but finish() has not run, so its result is
    // unknown here and the write may have failed.
    if (!shared_->discarded && document_.hasUnsavedChanges() && (pending_ || writing_)) {
        std::optional<QJsonObject> section;
        {
            std::lock_guard guard(shared_->mutex);
            section = shared_->screenshotSection;
        }
        QString error;
        // Empty when no worker got as far as encoding the screenshot, so it is encoded here.
        if (!section) {
            section = styling::ProjectFile::screenshotSection(screenshot_, &error);
        }
        if (section) {
            if (auto failed = writePrivately(
                    held_.path,
                    styling::ProjectFile::serialize(*section, document_.projectDocument()))) {
                error = *failed;
            }
        }
        if (!error.isEmpty()) {
            platform::logLine(
                QStringLiteral("❌ Draft not written to %1: %2").arg(held_.path, error));
        }
    }
}

void EditorDraft::schedule() {
    if (shared_->discarded) {
        return;
    }
    pending_ = true;
    timer_.start();
}

void EditorDraft::write() {
    if (writing_) {
        // However often the timer fires during one write, finish() starts a single further write
        // with the newest state.
        again_ = true;
        return;
    }
    pending_ = false;
    if (shared_->discarded || !document_.hasUnsavedChanges()) {
        return;
    }
    writing_ = true;
    // The document is small (a picture in it is encoded once and kept by its row); the
    // screenshot, the large part, is encoded on the worker, once.
    const QJsonObject document = document_.projectDocument();
    // Owned by the application, not the draft, so a result that arrives after the editor closed is
    // still logged, and a discarded draft's file still removed.
    auto* watcher = new QFutureWatcher<std::optional<QString>>(QCoreApplication::instance());
    QPointer<EditorDraft> self(this);
    connect(watcher, &QFutureWatcherBase::finished, watcher,
            [watcher, self, shared = shared_, path = held_.path] {
                watcher->deleteLater();
                const std::optional<QString> error = watcher->result();
                if (error) {
                    platform::logLine(
                        QStringLiteral("❌ Draft not written to %1: %2").arg(path, *error));
                }
                if (self) {
                    self->finish(!error);
                } else if (shared->discarded) {
                    QFile::remove(path);
                }
            });
    // The worker gets copies and never touches this object, which may change meanwhile. Copying
    // the QImage is cheap, as its pixels are shared.
    running_ = QtConcurrent::run([shared = shared_, screenshot = screenshot_, document,
                                  path = held_.path]() -> std::optional<QString> {
        std::optional<QJsonObject> section;
        {
            std::lock_guard guard(shared->mutex);
            section = shared->screenshotSection;
        }
        // Encoding runs outside the mutex, which is held only to copy the section. Writes do not
        // overlap, so two workers never encode at once.
        if (!section) {
            QString error;
            section = styling::ProjectFile::screenshotSection(screenshot, &error);
            if (!section) {
                return error;
            }
            std::lock_guard guard(shared->mutex);
            shared->screenshotSection = section;
        }
        return writePrivately(path, styling::ProjectFile::serialize(*section, document));
    });
    // Set after the connection is made, so the finished signal cannot be missed.
    watcher->setFuture(running_);
}

void EditorDraft::finish(bool ok) {
    // Must come before removeFile(), which leaves the file alone while writing_ is set.
    writing_ = false;
    // The document was saved or discarded during the write, so the file that just landed is no
    // longer wanted.
    if (shared_->discarded || !document_.hasUnsavedChanges()) {
        removeFile();
        // discard() left the lock held because the write was running; it is let go now that the
        // file has been removed.
        if (shared_->discarded && held_.lock) {
            held_.lock->unlock();
        }
    } else if (again_) {
        again_ = false;
        write();
    }
    emit written(ok);
}

void EditorDraft::removeFile() {
    // Stops the timer and clears both flags, so no write asked for earlier brings the file back.
    timer_.stop();
    pending_ = false;
    again_ = false;
    // A write still running is removed when it ends (finish).
    if (!writing_) {
        QFile::remove(held_.path);
    }
}

void EditorDraft::discard() {
    // Set first, so later edits schedule nothing and a running write ends in removal. Until then
    // the lock stays held, and no other process can claim a draft about to be deleted.
    shared_->discarded = true;
    removeFile();
    if (!writing_ && held_.lock) {
        held_.lock->unlock();
    }
}

}  // namespace tavelo::editor
