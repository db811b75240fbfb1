#pragma once

#include <functional>
#include <optional>

#include <QJsonObject>
#include <QObject>
#include <QString>

class QWidget;

namespace tavelo::styling {
class EditHistory;
class ScreenshotRedaction;
class StyleModel;
}  // namespace tavelo::styling

namespace tavelo::editor {

// The editor's document: its undo history, opening a saved document into the model, and "Save
// Project…". Every mouse press inside `scope` starts a gesture of the history and the release
// ends it, so whatever one press-and-drag changes (a slider dragged, a mark drawn or moved) is
// one undo step; so does a key from its press to its release, however long it repeats.
class DocumentActions : public QObject {
    Q_OBJECT

public:
    // Asks where to save a project; an empty answer cancels.
    using PathChooser = std::function<QString(const QString& suggested)>;

    DocumentActions(styling::StyleModel& model, styling::ScreenshotRedaction& redaction,
                    QWidget& scope, QObject* parent = nullptr);
    ~DocumentActions() override;

    styling::EditHistory& history() { return *history_; }

    // Reads a document (StyleDocument) into the model as the editor's starting point: its
    // redaction boxes become boxes of the user's own, and there is nothing to undo afterwards.
    std::optional<QString> openDocument(const QJsonObject& document);

    // While a text mark is being typed, everything from its creation to the end of the typing
    // is one step.
    void setTyping(bool typing);

    void setPathChooser(PathChooser chooser) { chooser_ = std::move(chooser); }
    // Where the project was last saved or opened from; it is the next save's suggestion.
    void setProjectPath(const QString& path) { projectPath_ = path; }
    const QString& projectPath() const { return projectPath_; }

    // Asks where, then writes the project there; the result goes to the log, and a failure
    // comes back as its reason.
    std::optional<QString> saveProject(const QString& suggestedFolder);
    std::optional<QString> saveProjectTo(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    styling::StyleModel& model_;
    styling::ScreenshotRedaction& redaction_;
    QWidget& scope_;
    styling::EditHistory* history_;
    PathChooser chooser_;
    QString projectPath_;
    bool typing_ = false;
};

}  // namespace tavelo::editor
