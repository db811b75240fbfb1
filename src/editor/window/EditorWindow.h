#pragma once

#include <functional>
#include <optional>

#include <QImage>
#include <QString>
#include <QWidget>

#include "editor/window/EditorServices.h"

namespace tavelo::styling {
class StyleModel;
}

namespace tavelo::editor {

class EditorHost;
class EditorView;

// The floating window in which one screenshot is styled: it hosts the editor, whose view owns the
// screenshot's style model.
class EditorWindow : public QWidget {
    Q_OBJECT
public:
    static inline const QString windowTitleText = QStringLiteral("Style Screenshot");
    static inline const QString closeQuestionTitle = QStringLiteral("Unsaved Changes");

    // What the user answers when the editor closes with unsaved changes.
    enum class CloseAnswer { save, discard, cancel };
    using CloseQuestion = std::function<CloseAnswer(EditorWindow& window)>;

    EditorWindow(const QImage& image, std::optional<QString> saveFolder, EditorHost& host,
                 EditorServices services);
    ~EditorWindow() override;

    styling::StyleModel& model();
    EditorView& editor() { return *editor_; }
    const std::optional<QString>& saveFolder() const { return saveFolder_; }

    // Width + 100 by height + 400 around the screenshot, at least the editor's minimum size, but
    // never larger than the screen's available area less room for the window frame: a
    // full-screen capture would otherwise open a window bigger than the screen.
    static QSize initialSize(QSize imageSize, QSize availableSize);
    // The editor's minimum size, shrunk on small screens to well inside the available area, so
    // the window can always be moved and made smaller.
    static QSize minimumSizeFor(QSize availableSize);
    // Room for a window frame and title bar until the window manager says how large they are.
    static constexpr QSize frameAllowance{16, 64};

    // Keeps the whole window, frame included, inside `available` and centres it there: now, and
    // again once the window manager has put its frame around the window. Beside another editor
    // (the top-left corner of its frame), it goes down and right of it instead, smaller if need
    // be, so both show.
    void fitInto(const QRect& available, std::optional<QPoint> besideFrameAt = std::nullopt);
    static constexpr int cascadeStep = 48;

    // Esc: one level back. Typing and cropping take Esc themselves; then a selected mark is
    // deselected; then the window closes, asking first when there are unsaved changes.
    void stepBack();
    // Asks Save / Discard / Cancel by default (a dialog on top of the editor).
    void setCloseQuestion(CloseQuestion question) { closeQuestion_ = std::move(question); }

    // Floats the window above other windows, or lets it take its place in the stack like any
    // other, without hiding it.
    void setFloating(bool floating);
    bool isFloating() const;

signals:
    void willClose(QWidget* window);

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void fitFrame();
    static CloseAnswer askInDialog(EditorWindow& window);

    QRect available_;
    std::optional<QPoint> beside_;
    CloseQuestion closeQuestion_ = &EditorWindow::askInDialog;
    // The user chose Save on closing: the window closes once the save has succeeded.
    bool closeAfterSave_ = false;
    QSize fittedFrameExtra_{-1, -1};
    std::optional<QString> saveFolder_;
    EditorView* editor_;
};

}  // namespace tavelo::editor
