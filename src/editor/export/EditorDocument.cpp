/*
 * Ties a style model, its redaction and their undo history together as one document that can be
 * opened, saved and drafted. Opening checks the stored choices, fills the model, hands the boxes
 * to the redaction and then clears the history. Saving and drafting both take their content from
 * projectDocument(), so a draft holds what a project would. A successful save marks the history
 * clean, which is also the signal on which the draft removes its file.
 */
#include "editor/export/EditorDocument.h"

#include <QDir>
#include <QFileInfo>

#include "editor/export/ExportFileName.h"

#include "editor/export/DraftFolder.h"
#include "editor/export/EditorDraft.h"

#include "platform/LogLine.h"
#include "styling/Styling.h"

namespace tavelo::editor {

EditorDocument::EditorDocument(styling::StyleModel& model, styling::ScreenshotRedaction& redaction,
                               QObject* parent)
    : QObject(parent),
      model_(model),
      redaction_(redaction),
      history_(new styling::EditHistory(model, this)),
      screenshotName_(ExportFileName::stem(ExportFileName::capturePrefix, ExportFileName::now())) {
    history_->track(redaction_);
}

void EditorDocument::setScreenshotFile(const QString& path) {
    const QFileInfo file(path);
    // "shot.v2.png" gives "shot.v2". A name such as ".png" has nothing before its last dot, so the
    // name from the constructor stays.
    if (!file.completeBaseName().isEmpty()) {
        screenshotName_ = file.completeBaseName();
    }
    screenshotFolder_ = file.absolutePath();
}

QString EditorDocument::suggestedProjectName() const {
    return screenshotName_ + u'.' + styling::ProjectFile::extension;
}

EditorDocument::~EditorDocument() {
    // The draft reads the document and its history as it writes what is pending: it goes first.
    delete draft_;
}

void EditorDocument::keepDraft(const HeldDraft& draft) {
    // The old draft goes first, since its destructor may still write to its own file.
    delete draft_;
    draft_ = new EditorDraft(*this, model_.originalImage(), draft);
}

void EditorDocument::discardDraft() {
    if (draft_) {
        draft_->discard();
    }
}

void EditorDocument::setTyping(bool typing) {
    typing_ = typing;
    if (typing) {
        history_->beginGesture();
    } else {
        history_->endGesture();
    }
}

std::optional<QString> EditorDocument::openDocument(const QJsonObject& document) {
    QString error;
    // Read before the model is touched, so choices that cannot be read leave the open document as
    // it was.
    const std::optional<styling::ProjectChoices> choices =
        styling::ProjectChoices::read(document, &error);
    if (!choices) {
        return error;
    }
    if (auto styleError = styling::StyleDocument::read(document, model_)) {
        return styleError;
    }
    // The model's boxes are what was drawn at the time; the redaction puts back what made them.
    const std::vector<QRect> boxes = model_.redactionBoxes();
    model_.setRedactionBoxes({});
    if (choices->redaction) {
        // Drawn boxes are kept within the screenshot, as when they are drawn.
        std::vector<QRect> drawn;
        for (const QRect& box : choices->redaction->drawn) {
            // In a 100 by 80 screenshot, a 30 by 30 box at (90, 70) is cut to 10 by 10. One wholly
            // outside becomes empty and is dropped.
            const QRect inside = box & QRect(QPoint(0, 0), model_.originalImage().size());
            if (!inside.isEmpty()) {
                drawn.push_back(inside);
            }
        }
        redaction_.restoreChoices({choices->redaction->on, {}, std::move(drawn)});
        redaction_.switchOffWhenFound(choices->redaction->foundOff);
    } else {
        // An older project: its boxes are the user's own, kept through the switch.
        for (const QRect& box : boxes) {
            redaction_.addManualBox(box);
        }
    }
    // The watermark switch lives in the shared AppState, not in the model. A document without that
    // choice leaves the switch as it is.
    if (choices->watermark) {
        styling::AppState::shared().setShowWatermark(*choices->watermark);
    }
    // Last, so that none of the changes made while loading can be undone.
    history_->clear();
    return std::nullopt;
}

std::optional<QString> EditorDocument::saveProject(const QString& suggestedFolder) {
    // Beside the picture it was opened from, where that is a folder the user can write to.
    const QString folder = !screenshotFolder_.isEmpty() && QFileInfo(screenshotFolder_).isWritable()
                               ? screenshotFolder_
                               : suggestedFolder;
    const QString suggested =
        !projectPath_.isEmpty() ? projectPath_ : QDir(folder).filePath(suggestedProjectName());
    // Without a chooser the path is empty, which ends the save as a cancelled one does.
    QString path = chooser_ ? chooser_(suggested) : QString();
    if (path.isEmpty()) {
        return std::nullopt;
    }
    if (!styling::ProjectFile::hasProjectName(path)) {
        path += u'.' + styling::ProjectFile::extension;
    }
    return saveProjectTo(path);
}

bool EditorDocument::hasUnsavedChanges() const {
    return !history_->isClean();
}

QJsonObject EditorDocument::projectDocument() const {
    QJsonObject document = styling::StyleDocument::write(model_, model_.keptDocument);
    // Written into the finished style document, so both parts travel in one JSON object.
    styling::ProjectChoices::of(redaction_, styling::AppState::shared().showWatermark())
        .writeInto(document);
    return document;
}

std::optional<QString> EditorDocument::saveProjectTo(const QString& path) {
    const QJsonObject document = projectDocument();
    // The original image is stored, not the redacted view; the boxes travel in the document.
    if (auto error = styling::ProjectFile::save(path, model_.originalImage(), document)) {
        platform::logLine(QStringLiteral("❌ Project not saved to %1: %2").arg(path, *error));
        return error;
    }
    projectPath_ = path;
    // Clean before projectSaved goes out, so its receivers already see no unsaved changes. A
    // failed save returns above and leaves the changes unsaved.
    history_->setClean();
    platform::logLine(QStringLiteral("✅ Project saved to %1").arg(path));
    emit projectSaved(path);
    return std::nullopt;
}

}  // namespace tavelo::editor
