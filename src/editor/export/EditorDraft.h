#pragma once

#include <memory>
#include <optional>

#include <QFuture>
#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QTimer>

#include "editor/export/DraftFolder.h"

namespace tavelo::editor {

class EditorDocument;

// The draft of one open editor: while the editor has unsaved changes, its project is written to
// the draft file a moment after each change (merged while the user keeps changing things), on a
// worker thread, whole or not at all, readable by the user only. The screenshot is encoded once.
// Once nothing is unsaved (a save, a copy, undo back to it) the file goes; the lock stays while
// the editor is open. Destroyed with unsaved changes (the program quits), it writes what is
// pending first, so the next start offers it.
class EditorDraft : public QObject {
    Q_OBJECT

public:
    // Long enough to merge a burst of keys or a drag's changes into one write.
    static constexpr int kDelayMs = 600;

    EditorDraft(EditorDocument& document, QImage screenshot, HeldDraft held,
                QObject* parent = nullptr);
    ~EditorDraft() override;

    const QString& path() const { return held_.path; }
    // The editor closes with nothing to lose: the draft and its lock go.
    void discard();

signals:
    // A write ended (tests wait for it).
    void written(bool ok);

private:
    struct Shared;

    void schedule();
    void write();
    void finish(bool ok);
    void removeFile();

    EditorDocument& document_;
    QImage screenshot_;
    HeldDraft held_;
    QTimer timer_;
    // What the write on the worker and this object share: the encoded screenshot, and whether
    // the draft was given up meanwhile (then what the worker wrote is removed).
    std::shared_ptr<Shared> shared_;
    QFuture<std::optional<QString>> running_;
    bool writing_ = false;
    bool again_ = false;
    bool pending_ = false;
};

}  // namespace tavelo::editor
