#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "editor/tips/DragTip.h"
#include "editor/tips/SaveTip.h"
#include "editor/window/EditorServices.h"

class QAction;
class QDrag;
class QMenu;
class QToolBar;
class QToolButton;

namespace tavelo::styling {
class StyleModel;
class ScreenshotRedaction;
}  // namespace tavelo::styling

namespace tavelo::editor {

class AnnotationEditor;
class AnnotationToolBar;
class ConfirmationCard;
class CropOverlay;
class EditorDocument;
class GestureTracker;
class EditorHost;
class ExportActions;
class LivePreview;
class TipBubble;

// The editor's root view: the toolbar with the annotation tools, undo and the export actions, the
// live preview with the drag tip below it, a divider, the controls column, and the confirmation
// cards over everything. It owns the screenshot's style model and keeps the redacted copy of the
// preview current.
class EditorView : public QWidget {
    Q_OBJECT

public:
    // The editor needs this much room; the window clamps it to the screen.
    static constexpr QSize minimumEditorSize{1200, 840};
    static constexpr int controlsColumnWidth = 400;
    static constexpr int contentPadding = 30;
    static constexpr int columnSpacing = 24;

    // Runs a drag and returns once the payload has been handed over (or the drag was given up),
    // with what the drop target did: Qt::IgnoreAction when nothing took it.
    using DragRunner = std::function<Qt::DropAction(QDrag* drag)>;
    // Asks where "Save As" writes, from a suggested path; `filter` comes in as the filter to
    // offer first and goes out as the one picked. An empty answer cancels.
    using SaveAsChooser = std::function<QString(const QString& suggested, QString* filter)>;

    EditorView(std::unique_ptr<styling::StyleModel> model, std::optional<QString> saveFolderPath,
               EditorHost& host, EditorServices services, QWidget* parent = nullptr);
    ~EditorView() override;

    styling::StyleModel& viewModel() { return *model_; }
    styling::ScreenshotRedaction& redaction() { return *redaction_; }
    ExportActions& exports() { return *exports_; }
    EditorDocument& document() { return *document_; }
    AnnotationEditor& annotations() { return *annotations_; }
    AnnotationToolBar& annotationBar() { return *annotationBar_; }
    QAction& undoAction() { return *undo_; }
    QAction& redoAction() { return *redo_; }
    LivePreview& preview() { return *preview_; }
    ConfirmationCard& card() { return *card_; }
    CropOverlay& cropOverlay() { return *cropOverlay_; }
    QToolBar& toolbar() { return *toolbar_; }
    QMenu& moreMenu() { return *moreMenu_; }
    // The share menu as it is about to show.
    QMenu& shareMenu() {
        fillShareMenu();
        return *shareMenu_;
    }
    // The column the controls panel fills.
    QWidget& controlsColumn() { return *controlsColumn_; }
    TipBubble* dragTipView() const { return dragTipView_; }
    TipBubble* saveTipView() const { return saveTipView_; }

    // Runs when the content is first shown: loads the saved presets and asks for notification
    // permission.
    void onEditorShown();
    // The window is closing: a drag tip still on screen disappears with it, for good.
    void editorClosing();

    void shareStyledImage();
    // Sends the styled image to one of the share targets.
    void shareWith(const QString& applicationId);
    void shareByEmail();
    // "Copy Text": reads the screenshot's text in the background and puts it on the clipboard,
    // one recognised line per line.
    void copyScreenshotText();
    // Drags the styled image out, then lets the window owner know (onDrag).
    void dragStyledImage();
    void setDragRunner(DragRunner runner) { dragRunner_ = std::move(runner); }
    // "Save As…" (Ctrl+Shift+S): asks for a file name and format, then saves there.
    void saveStyledImageAs();
    void setSaveAsChooser(SaveAsChooser chooser) { saveAsChooser_ = std::move(chooser); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // A click on the window's background (one no control takes) gives the keyboard back to the
    // canvas, and outside the controls lets go of the selected mark.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildToolbar();
    QWidget* buildContent();
    void showSaveTipIfDue();
    void dismissSaveTip();
    void closeDragTip();
    void placeDragTip(QRect imageRect);
    void placeOverlays();
    void fillShareMenu();
    void shareWithNow(const QString& applicationId);
    void shareByEmailNow();
    void finishCopyingText(const std::optional<QStringList>& lines);
    void reportProjectSaved(const QString& path);

    std::unique_ptr<styling::StyleModel> model_;
    EditorServices services_;
    styling::ScreenshotRedaction* redaction_;
    ExportActions* exports_;
    EditorDocument* document_;
    GestureTracker* gestures_;
    AnnotationEditor* annotations_;
    AnnotationToolBar* annotationBar_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    SaveTip saveTip_;
    DragTip dragTip_;
    QToolBar* toolbar_ = nullptr;
    QAction* shareAction_ = nullptr;
    std::vector<QAction*> saveActions_;
    QToolButton* saveButton_ = nullptr;
    QMenu* shareMenu_ = nullptr;
    QMenu* moreMenu_ = nullptr;
    LivePreview* preview_ = nullptr;
    CropOverlay* cropOverlay_ = nullptr;
    QAction* cropAction_ = nullptr;
    QWidget* controlsColumn_ = nullptr;
    TipBubble* dragTipView_ = nullptr;
    TipBubble* saveTipView_ = nullptr;
    ConfirmationCard* card_ = nullptr;
    DragRunner dragRunner_;
    SaveAsChooser saveAsChooser_;
    bool appeared_ = false;
};

}  // namespace tavelo::editor
