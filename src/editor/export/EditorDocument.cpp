#include "editor/export/EditorDocument.h"

#include <QDir>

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
      history_(new styling::EditHistory(model, this)) {
    history_->track(redaction_);
}

EditorDocument::~EditorDocument() {
    // The draft reads the document and its history as it writes what is pending: it goes first.
    delete draft_;
}

void EditorDocument::keepDraft(const HeldDraft& draft) {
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
    if (auto error = styling::StyleDocument::read(document, model_)) {
        return error;
    }
    // Boxes of the document are the user's own: the redaction keeps them through its switch.
    const std::vector<QRect> boxes = model_.redactionBoxes();
    model_.setRedactionBoxes({});
    for (const QRect& box : boxes) {
        redaction_.addManualBox(box);
    }
    history_->clear();
    return std::nullopt;
}

std::optional<QString> EditorDocument::saveProject(const QString& suggestedFolder) {
    const QString suggested =
        !projectPath_.isEmpty()
            ? projectPath_
            : QDir(suggestedFolder)
                  .filePath(QStringLiteral("Screenshot.%1").arg(styling::ProjectFile::extension));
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
    return styling::StyleDocument::write(model_, model_.keptDocument);
}

std::optional<QString> EditorDocument::saveProjectTo(const QString& path) {
    const QJsonObject document = projectDocument();
    if (auto error = styling::ProjectFile::save(path, model_.originalImage(), document)) {
        platform::logLine(QStringLiteral("❌ Project not saved to %1: %2").arg(path, *error));
        return error;
    }
    projectPath_ = path;
    history_->setClean();
    platform::logLine(QStringLiteral("✅ Project saved to %1").arg(path));
    return std::nullopt;
}

}  // namespace tavelo::editor
