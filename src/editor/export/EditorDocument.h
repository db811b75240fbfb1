#pragma once

#include <functional>
#include <optional>

#include <QJsonObject>
#include <QObject>
#include <QString>

namespace tavelo::styling {
class EditHistory;
class ScreenshotRedaction;
class StyleModel;
}  // namespace tavelo::styling

namespace tavelo::editor {

class EditorDraft;
struct HeldDraft;

// The editor's document: its undo history, opening a saved document into the model, and saving
// it as a project. Whether anything is unsaved is the history's clean state: a project saved
// marks it clean. Knows nothing of widgets: the window asks where to save (setPathChooser) and
// groups gestures into undo steps (GestureTracker).
class EditorDocument : public QObject {
    Q_OBJECT

public:
    // Asks where to save a project; an empty answer cancels.
    using PathChooser = std::function<QString(const QString& suggested)>;

    EditorDocument(styling::StyleModel& model, styling::ScreenshotRedaction& redaction,
                   QObject* parent = nullptr);
    ~EditorDocument() override;

    styling::EditHistory& history() { return *history_; }
    // Whether closing now would lose anything: the history is not where it was last kept
    // (saved, copied, written as a project) or where the editor opened.
    bool hasUnsavedChanges() const;

    // Reads a document (StyleDocument) into the model as the editor's starting point, with the
    // choices it keeps (ProjectChoices): the watermark switch and the redaction as the user left
    // them. A document from before those were kept has its redaction boxes become boxes of the
    // user's own. There is nothing to undo afterwards.
    std::optional<QString> openDocument(const QJsonObject& document);

    // Keeps a draft of the editor's unsaved work in `draft` from now on (EditorDraft).
    void keepDraft(const HeldDraft& draft);
    EditorDraft* draft() const { return draft_; }
    // The editor closes with nothing to lose: its draft goes.
    void discardDraft();

    // While a text mark is being typed, everything from its creation to the end of the typing
    // is one step.
    void setTyping(bool typing);
    bool typing() const { return typing_; }

    void setPathChooser(PathChooser chooser) { chooser_ = std::move(chooser); }
    // The picture file the screenshot came from: a project is suggested beside it, under its
    // name. Without one (a capture) the name is the capture's, "Screenshot <date> at <time>".
    void setScreenshotFile(const QString& path);
    // The name a first save of the project suggests, with its extension.
    QString suggestedProjectName() const;
    // Where the project was last saved or opened from; it is the next save's suggestion.
    void setProjectPath(const QString& path) { projectPath_ = path; }
    const QString& projectPath() const { return projectPath_; }

    // Asks where, then writes the project there; the result goes to the log, and a failure
    // comes back as its reason. Without a chooser nothing is asked and nothing written.
    std::optional<QString> saveProject(const QString& suggestedFolder);
    std::optional<QString> saveProjectTo(const QString& path);
    // What a project of the editor holds now, without its screenshot (ProjectFile adds that).
    QJsonObject projectDocument() const;

signals:
    // A project was written whole to `path`.
    void projectSaved(const QString& path);

private:
    styling::StyleModel& model_;
    styling::ScreenshotRedaction& redaction_;
    styling::EditHistory* history_;
    EditorDraft* draft_ = nullptr;
    PathChooser chooser_;
    QString projectPath_;
    QString screenshotName_;
    QString screenshotFolder_;
    bool typing_ = false;
};

}  // namespace tavelo::editor
