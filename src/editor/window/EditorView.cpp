/*
 * Puts together the editor's content, a toolbar, the live preview and the controls panel, around
 * one style model, and connects them to the objects that edit, export and save. Commands go from
 * toolbar actions to the export actions, the document or its edit history; signals come back here
 * and set the confirmation card, the busy pointer, the enabled state of actions and the history's
 * clean mark. Sharing passes through a callback that waits for the redaction, while a drag is
 * refused until then. The card and the save tip lie outside the layout, so they are placed by hand
 * after a resize or when they appear.
 */
#include "editor/window/EditorView.h"

#include <memory>
#include <optional>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/annotate/AnnotationEditor.h"
#include "editor/annotate/AnnotationIcons.h"
#include "editor/annotate/AnnotationToolBar.h"
#include "editor/crop/CropOverlay.h"
#include "editor/export/EditorDocument.h"
#include "editor/export/EditorHost.h"
#include "editor/export/ExportActions.h"
#include "editor/export/ImageDragData.h"
#include "editor/export/SaveAsTarget.h"
#include "editor/panel/ControlsPanelView.h"
#include "editor/panel/SymbolArt.h"
#include "editor/panel/WheelGuard.h"
#include "editor/preview/LivePreview.h"
#include "editor/tips/TipBubble.h"
#include "editor/tips/TipStore.h"
#include "editor/window/ConfirmationCard.h"
#include "editor/window/FieldKeyRouter.h"
#include "editor/window/FileDialogs.h"
#include "editor/window/GestureTracker.h"
#include "platform/LogLine.h"
#include "platform/clipboard/ClipboardWriter.h"
#include "platform/notify/DesktopNotifier.h"
#include "platform/share/ShareTargets.h"
#include "styling/Styling.h"

namespace tavelo::editor {

namespace {

constexpr int kDragThumbnailSide = 240;
// Between the preview image and the drag tip's arrow: clear of the image's shadow.
constexpr int kDragTipGap = 14;

// The thin rounded rule between the preview and the controls.
class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor colour = palette().color(QPalette::WindowText);
        colour.setAlphaF(0.18);
        painter.setBrush(colour);
        painter.drawRoundedRect(rect(), 2, 2);
    }
};

}  // namespace

// Takes over the model and builds the working objects first, because the toolbar and the content
// are given references or pointers to them. The toolbar comes before the content, so what it needs
// from the preview side is reached through members at the time an action is triggered.
EditorView::EditorView(std::unique_ptr<styling::StyleModel> model,
                       std::optional<QString> saveFolderPath, EditorHost& host,
                       EditorServices services, QWidget* parent)
    : QWidget(parent),
      model_(std::move(model)),
      services_(std::move(services)),
      redaction_(new styling::ScreenshotRedaction(*model_, services_.redactionFinder, this)),
      exports_(new ExportActions(
          *model_, *redaction_, std::move(saveFolderPath),
          {host, services_.clipboard, services_.notifier, services_.desktopFolder}, this)),
      document_(new EditorDocument(*model_, *redaction_, this)),
      gestures_(new GestureTracker(*document_, *this, this)),
      annotations_(new AnnotationEditor(*model_, services_.settings, this)),
      saveTip_(services_.tips),
      dragTip_(services_.tips) {
    setObjectName(QStringLiteral("EditorView"));
    // Copy is the only action offered, so a drop target cannot ask for a move. dragStyledImage()
    // uses just the returned action, where Qt::IgnoreAction means that nothing took the drop.
    dragRunner_ = [](QDrag* drag) { return drag->exec(Qt::CopyAction, Qt::CopyAction); };
    // Every question the editor asks belongs to its window: the window manager keeps it above
    // the editor (which floats above other windows) and the editor waits for the answer.
    exports_->setDialogWindow([this] { return window()->windowHandle(); });
    document_->setPathChooser([this](const QString& suggested) {
        return FileDialogs::saveFileName(this, QStringLiteral("Save Project"), suggested,
                                         {QStringLiteral("Tavelo projects (*.tavelo)")});
    });
    saveAsChooser_ = [this](const QString& suggested, QString* filter) {
        return FileDialogs::saveFileName(this, QStringLiteral("Save Image As"), suggested,
                                         SaveAsTarget::filters(), filter);
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolbar();
    layout->addWidget(toolbar_);
    layout->addWidget(buildContent(), 1);
    // The keys and the wheel go where the user looks: to the canvas unless a field was clicked
    // into. (The panel guards its own wheel.)
    new WheelGuard(toolbar_);
    new FieldKeyRouter(preview_, {toolbar_, controlsColumn_}, this);

    card_ = new ConfirmationCard(this);
    connect(exports_, &ExportActions::cardsChanged, this, [this] {
        // The order sets the priority: a failure hides a save, and a save hides a copy. With none
        // of the three due, the card fades out, whatever it was showing.
        if (exports_->showFailurePopup()) {
            card_->present(ConfirmationCard::Kind::notSaved, exports_->failureHint());
        } else if (exports_->showSavePopup()) {
            card_->present(ConfirmationCard::Kind::saved);
        } else if (exports_->showCopyPopup()) {
            card_->present(ConfirmationCard::Kind::copied);
        } else {
            card_->present(std::nullopt);
        }
        placeOverlays();
    });

    // Every change of the style, the shared watermark switch or the redaction repaints the
    // preview; repaints within one turn of the event loop are merged.
    auto repaint = [this] { preview_->update(); };
    connect(model_.get(), &styling::StyleModel::changed, preview_, repaint);
    connect(&styling::AppState::shared(), &styling::AppState::changed, preview_, repaint);
    connect(redaction_, &styling::ScreenshotRedaction::changed, preview_, repaint);
    // An export held until the redaction is done, or a save being written, shows as a busy
    // pointer over the editor; while a save runs the two save commands wait for it.
    auto showBusy = [this] {
        // Runs on both waitingChanged and savingChanged and works the state out afresh, so the end
        // of a wait does not clear the pointer while a save is still running.
        const bool saving = exports_->isSaving();
        if (saving || exports_->isWaitingForRedaction()) {
            setCursor(Qt::BusyCursor);
        } else {
            unsetCursor();
        }
        // The list holds Save, Save As and Save Original Screenshot. Save Project is not in it and
        // stays enabled during an image save.
        for (QAction* save : saveActions_) {
            save->setEnabled(!saving);
        }
    };
    connect(exports_, &ExportActions::waitingChanged, this, showBusy);
    // The styled image went out with every edit in it: closing now loses nothing. A save is
    // written in the background from the picture as it was when it began; what was edited
    // meanwhile is still unsaved.
    auto savedRevision = std::make_shared<std::optional<quint64>>();
    // Notes the revision when a save starts. The value is shared with the handler below and is
    // left alone when savingChanged reports the end, so the success handler can still read it.
    connect(exports_, &ExportActions::savingChanged, this, [this, savedRevision] {
        if (exports_->isSaving()) {
            *savedRevision = document_->history().revision();
        }
    });
    connect(exports_, &ExportActions::exportSucceeded, this, [this, savedRevision] {
        styling::EditHistory& history = document_->history();
        const std::optional<quint64> saved = std::exchange(*savedRevision, std::nullopt);
        // A save begun at revision 7 that ends with the history at 8 leaves it unsaved, while one
        // that ends at 7 marks it clean. A success for which no save noted a revision marks it
        // clean at once. The exchange above empties the note, so it counts for one success only.
        if (!saved || *saved == history.revision()) {
            history.setClean();
        }
    });
    connect(exports_, &ExportActions::savingChanged, this, showBusy);
    connect(document_, &EditorDocument::projectSaved, this, &EditorView::reportProjectSaved);
}

// `model_` is a member and is destroyed as soon as this body ends, whereas QWidget deletes its
// children only after that. The order runs from users to what they use: the preview was given the
// annotation editor and the redaction, the gesture tracker the document, and the document and the
// exports the redaction, which therefore goes last.
EditorView::~EditorView() {
    // The children that read the model go before it.
    delete preview_;
    delete annotationBar_;
    delete annotations_;
    delete gestures_;
    delete document_;
    delete exports_;
    delete redaction_;
}

// Needs the annotation editor, the document and the exports to exist already. Keys are given to
// the actions with window context, so they work wherever the focus is in the window, unless the
// focused widget claims the key for itself.
void EditorView::buildToolbar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("editorToolbar"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setIconSize(QSize(22, 22));
    toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbar_->setContentsMargins(12, 4, 12, 4);
    annotationBar_ = new AnnotationToolBar(*annotations_, toolbar_);
    toolbar_->addWidget(annotationBar_);
    toolbar_->addSeparator();
    cropAction_ =
        toolbar_->addAction(SymbolArt::icon(QStringLiteral("crop")), QStringLiteral("Crop"));
    cropAction_->setObjectName(QStringLiteral("cropScreenshot"));
    cropAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X));
    cropAction_->setShortcutContext(Qt::WindowShortcut);
    cropAction_->setToolTip(QStringLiteral("Crop the screenshot (Ctrl+Shift+X)"));
    // The crop overlay does not exist yet when this is connected; buildContent() creates it before
    // the action can be triggered.
    connect(cropAction_, &QAction::triggered, this, [this] {
        dismissSaveTip();
        cropOverlay_->begin();
    });
    toolbar_->addSeparator();
    styling::EditHistory& history = document_->history();
    undo_ =
        toolbar_->addAction(AnnotationIcons::icon(QStringLiteral("undo")), QStringLiteral("Undo"));
    undo_->setObjectName(QStringLiteral("undo"));
    undo_->setShortcuts(QKeySequence::keyBindings(QKeySequence::Undo));
    undo_->setShortcutContext(Qt::WindowShortcut);
    undo_->setToolTip(QStringLiteral("Undo (Ctrl+Z)"));
    // Undo and redo go straight to the history. The buttons learn of the result through
    // stateChanged, as they do for any other change of its state.
    connect(undo_, &QAction::triggered, &history, &styling::EditHistory::undo);
    redo_ =
        toolbar_->addAction(AnnotationIcons::icon(QStringLiteral("redo")), QStringLiteral("Redo"));
    redo_->setObjectName(QStringLiteral("redo"));
    // Both common redo keys are set by hand instead of taking the platform's list; the first is
    // the one an action shows as its shortcut.
    QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                 QKeySequence(Qt::CTRL | Qt::Key_Y)};
    redo_->setShortcuts(redoKeys);
    redo_->setShortcutContext(Qt::WindowShortcut);
    redo_->setToolTip(QStringLiteral("Redo (Ctrl+Shift+Z)"));
    connect(redo_, &QAction::triggered, &history, &styling::EditHistory::redo);
    auto showHistory = [this, &history] {
        undo_->setEnabled(history.canUndo());
        redo_->setEnabled(history.canRedo());
    };
    connect(&history, &styling::EditHistory::stateChanged, this, showHistory);
    // No stateChanged has arrived yet, so the first state is set by a direct call; without it both
    // buttons would start out enabled.
    showHistory();
    // An empty widget that takes up the spare width and so pushes Share, Copy, Save and More to
    // the far end of the toolbar.
    auto* spacer = new QWidget(toolbar_);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar_->addWidget(spacer);

    shareMenu_ = new QMenu(this);
    shareAction_ = toolbar_->addAction(SymbolArt::icon(QStringLiteral("square.and.arrow.up")),
                                       QStringLiteral("Share"));
    shareAction_->setObjectName(QStringLiteral("shareStyledImage"));
    shareAction_->setToolTip(QStringLiteral("Share with an application or by e-mail"));
    connect(shareAction_, &QAction::triggered, this, &EditorView::shareStyledImage);

    QAction* copy = toolbar_->addAction(SymbolArt::icon(QStringLiteral("doc.on.clipboard")),
                                        QStringLiteral("Copy"));
    copy->setObjectName(QStringLiteral("copyStyledImage"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    copy->setShortcutContext(Qt::WindowShortcut);
    copy->setToolTip(QStringLiteral("Ctrl+C"));
    // Using crop, copy or save takes the save tip away without invalidating it; only its own close
    // control does that.
    connect(copy, &QAction::triggered, this, [this] {
        dismissSaveTip();
        exports_->copyStyledImage();
    });

    QAction* save = toolbar_->addAction(SymbolArt::icon(QStringLiteral("square.and.arrow.down")),
                                        QStringLiteral("Save"));
    save->setObjectName(QStringLiteral("saveStyledImage"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    save->setShortcutContext(Qt::WindowShortcut);
    save->setToolTip(QStringLiteral("Ctrl+S"));
    connect(save, &QAction::triggered, this, [this] {
        dismissSaveTip();
        exports_->saveStyledImage();
    });
    // The button the toolbar made for the action is what the save tip points at. The result can be
    // null, which showSaveTipIfDue() and placeOverlays() both check.
    saveButton_ = qobject_cast<QToolButton*>(toolbar_->widgetForAction(save));
    saveActions_.push_back(save);

    moreMenu_ = new QMenu(this);
    QAction* saveAs = moreMenu_->addAction(QStringLiteral("Save As…"));
    saveAs->setObjectName(QStringLiteral("saveStyledImageAs"));
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    saveAs->setShortcutContext(Qt::WindowShortcut);
    saveAs->setToolTip(
        QStringLiteral("Save the styled image under a name and format of your "
                       "choice (Ctrl+Shift+S)"));
    connect(saveAs, &QAction::triggered, this, &EditorView::saveStyledImageAs);
    // The shortcut works while the menu is closed.
    addAction(saveAs);
    saveActions_.push_back(saveAs);
    QAction* saveOriginal = moreMenu_->addAction(QStringLiteral("Save Original Screenshot"));
    saveOriginal->setObjectName(QStringLiteral("saveOriginalImage"));
    connect(saveOriginal, &QAction::triggered, exports_, &ExportActions::saveOriginalImage);
    saveActions_.push_back(saveOriginal);
    QAction* copyOriginal = moreMenu_->addAction(QStringLiteral("Copy Original Screenshot"));
    copyOriginal->setObjectName(QStringLiteral("copyOriginalImage"));
    connect(copyOriginal, &QAction::triggered, exports_, &ExportActions::copyOriginalImage);
    QAction* saveProject = moreMenu_->addAction(QStringLiteral("Save Project…"));
    saveProject->setObjectName(QStringLiteral("saveProject"));
    saveProject->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    saveProject->setShortcutContext(Qt::WindowShortcut);
    saveProject->setToolTip(
        QStringLiteral("Save the screenshot with its style and annotations, to edit again later"));
    connect(saveProject, &QAction::triggered, this, [this] {
        // The project dialog starts in the folder of the suggested image path:
        // "/tmp/work/shot.png" gives "/tmp/work".
        const QString folder = QFileInfo(exports_->suggestedSaveAsPath()).path();
        // Just the error is handled here. A successful save is announced through projectSaved,
        // which leads to reportProjectSaved().
        if (auto error = document_->saveProject(folder)) {
            card_->present(ConfirmationCard::Kind::notSaved);
        }
    });
    addAction(saveProject);
    QAction* copyText = moreMenu_->addAction(QStringLiteral("Copy Text"));
    copyText->setObjectName(QStringLiteral("copyText"));
    copyText->setToolTip(QStringLiteral("Copy the screenshot's text, read on this computer"));
    connect(copyText, &QAction::triggered, this, &EditorView::copyScreenshotText);
    auto* more = new QToolButton(toolbar_);
    more->setIcon(SymbolArt::icon(QStringLiteral("ellipsis.circle")));
    more->setText(QStringLiteral("More"));
    more->setObjectName(QStringLiteral("moreActions"));
    more->setToolTip(QStringLiteral("Save or copy the original screenshot, or copy its text"));
    more->setMenu(moreMenu_);
    // A click opens the menu at once, since the button has no action of its own; the style sheet
    // below removes the small arrow Qt would draw for the menu.
    more->setPopupMode(QToolButton::InstantPopup);
    more->setAutoRaise(true);
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    QAction* moreAction = toolbar_->addWidget(more);
    moreAction->setText(QStringLiteral("More"));
    moreAction->setObjectName(QStringLiteral("moreActionsItem"));
}

// Lays out the preview, the rule and the controls from left to right. The preview has the stretch
// and takes all width gained or lost on a resize, while the controls column keeps its fixed width.
QWidget* EditorView::buildContent() {
    auto* content = new QWidget(this);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(contentPadding, contentPadding, contentPadding, contentPadding);
    row->setSpacing(columnSpacing);

    auto* previewColumn = new QVBoxLayout;
    preview_ = new LivePreview(*model_, *redaction_, content);
    preview_->setAnnotationEditor(annotations_);
    connect(preview_, &LivePreview::typingChanged, document_, &EditorDocument::setTyping);
    // A child of the preview, so it lies over the picture and is deleted together with it. When
    // cropping ends the focus goes back to the preview, so its keys work again without a click.
    cropOverlay_ = new CropOverlay(*model_, preview_);
    // The crop bar's ratio list takes the wheel only once clicked into, as the panel's do.
    new WheelGuard(cropOverlay_);
    cropOverlay_->setRedaction(redaction_);
    connect(cropOverlay_, &CropOverlay::finished, preview_,
            [this] { preview_->setFocus(Qt::OtherFocusReason); });
    connect(preview_, &LivePreview::dragStarted, this, &EditorView::dragStyledImage);
    previewColumn->addWidget(preview_, 1);
    // The tip is created only when it is due, so code that uses `dragTipView_` has to test it for
    // null.
    if (dragTip_.shouldDisplay()) {
        // Hangs directly below the image, wherever the image sits in the column.
        dragTipView_ = new TipBubble(dragTip_, preview_);
        dragTipView_->setObjectName(QStringLiteral("dragTip"));
        connect(dragTipView_, &TipBubble::closeRequested, this, &EditorView::closeDragTip);
        // A first estimate from the one-line height. placeDragTip() replaces it when the title has
        // to wrap and the bubble grows taller.
        preview_->setReservedBelow(dragTipView_->sizeHint().height() + kDragTipGap);
        connect(preview_, &LivePreview::imageRectChanged, this, &EditorView::placeDragTip);
    }
    row->addLayout(previewColumn, 1);
    row->addWidget(new Divider(content));

    auto* controls = new ControlsPanelView(*model_, *redaction_, styling::AppState::shared(),
                                           services_.settings, content);
    // The panel and the preview do not know each other; the box-drawing switch in the one is
    // passed to the other through this connection.
    connect(controls, &ControlsPanelView::drawBoxesToggled, preview_,
            &LivePreview::setDrawingBoxes);
    controlsColumn_ = controls;
    controlsColumn_->setObjectName(QStringLiteral("controlsColumn"));
    controlsColumn_->setFixedWidth(controlsColumnWidth);
    controlsColumn_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    row->addWidget(controlsColumn_);
    return content;
}

void EditorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again when a hidden window is shown once more. The flag keeps the focus
    // change and the counting of tips to the first time.
    if (!appeared_) {
        appeared_ = true;
        // The keys start on the picture (tool keys, Esc, undo), not in the first field of the
        // tool bar, which would take Esc for itself.
        preview_->setFocus(Qt::OtherFocusReason);
        onEditorShown();
    }
}

void EditorView::onEditorShown() {
    // The cast holds because buildContent() stores a ControlsPanelView in this pointer of a more
    // general type.
    static_cast<ControlsPanelView*>(controlsColumn_)->loadUserPresets();
    services_.notifier.requestPermission();
    // A display is counted only if the tip is really on screen: isVisible() is false as long as
    // any parent is hidden.
    if (dragTipView_ && dragTipView_->isVisible()) {
        dragTip_.recordDisplay();
    }
    showSaveTipIfDue();
}

// Shows at most one save tip at a time, and none when there is no button for its arrow to point
// at. The display is counted here, as the tip appears.
void EditorView::showSaveTipIfDue() {
    if (saveTipView_ || !saveButton_ || !saveTip_.shouldDisplay()) {
        return;
    }
    saveTipView_ = new TipBubble(saveTip_, this);
    saveTipView_->setObjectName(QStringLiteral("saveTip"));
    // Pressing the close control is the user's word that the tip is not wanted, so it is
    // invalidated in the store as well as removed from view.
    connect(saveTipView_, &TipBubble::closeRequested, this, [this] {
        saveTip_.invalidate();
        dismissSaveTip();
    });
    saveTip_.recordDisplay();
    // A child created after its parent is already on screen stays hidden until it is shown
    // explicitly.
    saveTipView_->show();
    placeOverlays();
}

void EditorView::dismissSaveTip() {
    if (saveTipView_) {
        saveTipView_->hide();
        // The tip's own closeRequested signal can lead here, and deleting a sender while it is
        // emitting would leave it running in freed memory. The pointer is cleared at once, so a
        // second call does nothing and placeOverlays() skips the tip.
        saveTipView_->deleteLater();
        saveTipView_ = nullptr;
    }
}

void EditorView::closeDragTip() {
    // A tip that is already hidden, or was not on screen at all, is not invalidated by this call.
    if (dragTipView_ && dragTipView_->isVisible()) {
        dragTip_.invalidate();
        dragTipView_->hide();
        preview_->setReservedBelow(0);
    }
}

// Centres the tip below the image and then pushes it back inside the preview. With a preview 600
// wide and a tip 300 wide, x may run from 14 to 286. An image centre at 290 gives x = 140 and the
// arrow at 150; a centre at 500 would give 350, which is held at 286, with the arrow at 214.
void EditorView::placeDragTip(QRect imageRect) {
    if (!dragTipView_) {
        return;
    }
    // Inside the preview, which clips it: the text wraps where the column is narrow, and the
    // bubble slides sideways where the image is (its arrow still points at the image).
    const int room = preview_->width() - 2 * kDragTipGap;
    const QSize size = dragTipView_->sizeForWidth(room);
    // std::clamp requires an upper bound no smaller than the lower one. The inner std::max keeps
    // that true when the preview is too narrow for the tip.
    const int x = std::clamp(imageRect.center().x() - size.width() / 2, kDragTipGap,
                             std::max(kDragTipGap, preview_->width() - kDragTipGap - size.width()));
    dragTipView_->setGeometry(x, imageRect.bottom() + kDragTipGap, size.width(), size.height());
    dragTipView_->setArrowX(std::clamp(imageRect.center().x() - x, 20, size.width() - 20));
    // A wrapped tip is taller: the image makes room for it (and is placed again).
    if (preview_->reservedBelow() != size.height() + kDragTipGap) {
        // This can move the image and so bring control back to placeDragTip(). The test above ends
        // the cycle: for a tip 40 high the reserve becomes 54, and the next pass finds it equal.
        preview_->setReservedBelow(size.height() + kDragTipGap);
    }
}

// Closing the editor invalidates a drag tip that is on screen, just as its close control does. The
// save tip is merely removed and can come back in a later editor if it is still due.
void EditorView::editorClosing() {
    closeDragTip();
    dismissSaveTip();
}

void EditorView::placeOverlays() {
    // Half of the space left over goes on each side: in a view 1000 wide, the 252 wide card sits
    // at x = 374.
    card_->move((width() - card_->width()) / 2, (height() - card_->height()) / 2);
    card_->raise();
    if (saveTipView_ && saveButton_) {
        const QSize size = saveTipView_->sizeHint();
        const QPoint anchor =
            saveButton_->mapTo(this, QPoint(saveButton_->width() / 2, saveButton_->height()));
        // Keeps the tip 8 pixels away from the edges. In a view 1000 wide, with a tip 260 wide and
        // the button's middle at 960, x would be 830 and is held at 732; the arrow then goes to
        // 960 - 732 = 228, still under the button.
        const int x = std::clamp(anchor.x() - size.width() / 2, 8, width() - size.width() - 8);
        saveTipView_->setGeometry(x, anchor.y() + 2, size.width(), size.height());
        saveTipView_->setArrowX(anchor.x() - x);
        // Raised after the card, so the tip lies on top where the two overlap.
        saveTipView_->raise();
    }
}

void EditorView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeOverlays();
}

void EditorView::paintEvent(QPaintEvent*) {
    // A quiet backdrop a shade off the window colour, so the preview's shadow reads.
    QPainter painter(this);
    const QColor base = palette().color(QPalette::Window);
    QLinearGradient backdrop(0, 0, 0, height());
    // The factors are percentages: lighter(104) multiplies the brightness by 1.04 at the top, and
    // darker(103) divides it by 1.03 at the bottom.
    backdrop.setColorAt(0, base.lighter(104));
    backdrop.setColorAt(1, base.darker(103));
    painter.fillRect(rect(), backdrop);
}

// Receives presses on the backdrop and those that child widgets did not accept. It moves the focus
// to the preview, unless the press belongs to the field that has it, and may clear the annotation
// selection.
void EditorView::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint at = event->position().toPoint();
    // A press a field let pass on (a spin box's frame) has just given that field the focus: it
    // keeps it.
    QWidget* focus = QApplication::focusWidget();
    QWidget* hit = childAt(at);
    // The press counts as the field's own if it hit the focused widget, a part inside it, or a
    // container around it, such as a spin box around its inner text field. The preview is left out
    // of this test, so a press there goes on to the selection step.
    if (focus && hit && focus != preview_ &&
        (focus == hit || focus->isAncestorOf(hit) || hit->isAncestorOf(focus))) {
        return;
    }
    preview_->setFocus(Qt::MouseFocusReason);
    const auto inside = [this, at](const QWidget* w) {
        return w->rect().contains(w->mapFrom(this, at));
    };
    // A press within the toolbar or the controls column keeps the selected annotation; a press
    // elsewhere clears it.
    if (!inside(controlsColumn_) && !inside(toolbar_)) {
        annotations_->select(std::nullopt);
    }
}

void EditorView::saveStyledImageAs() {
    dismissSaveTip();
    // The action is disabled during a save, but this method does not rely on that. Testing before
    // the dialog opens spares the user from choosing a name that could not be used.
    if (exports_->isSaving()) {
        platform::logLine(QStringLiteral("⏳ Still saving the last image"));
        return;
    }
    // Passed in and out: it preselects PNG in the dialog and afterwards holds the filter the user
    // picked, from which the file format is derived.
    QString filter = SaveAsTarget::filterOf(SaveAsTarget::Format::png);
    const QString chosen = saveAsChooser_(exports_->suggestedSaveAsPath(), &filter);
    if (chosen.isEmpty()) {
        return;  // cancelled
    }
    exports_->saveStyledImageAs(chosen, SaveAsTarget::formatOfFilter(filter));
}

// Tells of the save twice, in a desktop notification and on the card. For "/tmp/work/a.tavelo" the
// notification names "a.tavelo" and "/tmp/work", while the card has room for just "in work".
void EditorView::reportProjectSaved(const QString& path) {
    const QFileInfo saved(path);
    services_.notifier.notifyFile(
        QStringLiteral("Project Saved"),
        QStringLiteral("“%1” was saved in %2.")
            .arg(saved.fileName(), QDir::toNativeSeparators(saved.absolutePath())),
        path);
    card_->present(ConfirmationCard::Kind::projectSaved,
                   QStringLiteral("in %1").arg(saved.dir().dirName()));
    placeOverlays();
    QPointer<ConfirmationCard> card(card_);
    QTimer::singleShot(ExportActions::cardDurationMs, card_, [card] {
        // Another message may have taken over the card since the timer was started. Testing the
        // kind keeps this timer from cutting, say, a copy message short.
        if (card && card->kind() == ConfirmationCard::Kind::projectSaved) {
            card->present(std::nullopt);
        }
    });
}

// Rebuilt each time the menu is opened, so it follows the applications and the mail program
// available at that moment.
void EditorView::fillShareMenu() {
    shareMenu_->clear();
    for (const platform::ShareTargets::Application& app : services_.shareTargets.applications()) {
        QAction* action = shareMenu_->addAction(QIcon::fromTheme(app.iconName), app.name);
        // The action fires long after this loop has ended, so the handler keeps its own copy of
        // the id instead of a reference to `app`.
        const QString id = app.id;
        connect(action, &QAction::triggered, this, [this, id] { shareWith(id); });
    }
    // Has to come before the separator and the mail entry are added, since with them the menu
    // would no longer be empty.
    if (shareMenu_->isEmpty()) {
        shareMenu_->addAction(QStringLiteral("No applications to share with"))->setEnabled(false);
    }
    shareMenu_->addSeparator();
    QAction* mail = shareMenu_->addAction(QIcon::fromTheme(QStringLiteral("mail-send")),
                                          QStringLiteral("Email"));
    mail->setObjectName(QStringLiteral("shareByEmail"));
    if (services_.shareTargets.canEmail()) {
        connect(mail, &QAction::triggered, this, &EditorView::shareByEmail);
    } else {
        // Said where the user looks for it, rather than left out without a word.
        mail->setText(QStringLiteral("Email (no mail program is set up)"));
        mail->setEnabled(false);
    }
}

void EditorView::shareStyledImage() {
    // As with a share sheet, there must be a window to point at.
    if (!QApplication::activeWindow() || QApplication::activeWindow() != window()) {
        return;
    }
    fillShareMenu();
    // The toolbar may have no widget for the action; the menu then opens at the top middle of the
    // editor instead of below the button.
    QWidget* anchor = toolbar_->widgetForAction(shareAction_);
    shareMenu_->popup(anchor ? anchor->mapToGlobal(QPoint(0, anchor->height()))
                             : mapToGlobal(QPoint(width() / 2, 0)));
}

void EditorView::shareWith(const QString& applicationId) {
    // The callback may run later, when the redaction has finished, so it owns a copy of the id.
    // The image is rendered inside it and not here, so it is the picture as it stands once the
    // redaction is in place.
    exports_->whenRedacted([this, applicationId] { shareWithNow(applicationId); });
}

void EditorView::shareWithNow(const QString& applicationId) {
    const std::optional<QString> file = exports_->writeHandOffFile(exports_->exportImage());
    // Without a file there is nothing to hand over, so the share ends here and the application is
    // not started.
    if (!file) {
        return;
    }
    if (const std::optional<QString> error =
            services_.shareTargets.openWith(applicationId, *file)) {
        platform::logLine(QStringLiteral("❌ Could not share the image: ") + *error);
    }
}

void EditorView::shareByEmail() {
    // Waits in the same way as shareWith(), so an e-mail is not given a picture whose redaction is
    // still being worked out.
    exports_->whenRedacted([this] { shareByEmailNow(); });
}

void EditorView::shareByEmailNow() {
    const std::optional<QString> file = exports_->writeHandOffFile(exports_->exportImage());
    if (!file) {
        return;
    }
    if (const std::optional<QString> error = services_.shareTargets.email(*file)) {
        platform::logLine(QStringLiteral("❌ Could not share the image: ") + *error);
    }
}

void EditorView::copyScreenshotText() {
    platform::logLine(QStringLiteral("🔎 Reading the screenshot's text to copy"));
    // A reader supplied with the services takes precedence; otherwise the shared background
    // recogniser is used.
    const auto reader =
        services_.textReader ? services_.textReader : ocr::readTextLinesInBackground;
    // The answer may come on any thread and after the window is gone.
    QPointer<EditorView> self(this);
    // Reads the original screenshot and not the styled export, so backgrounds and annotations add
    // nothing to the text. The callback holds a guarded pointer, because it must not keep the view
    // alive or assume that it still exists.
    reader(model_->originalImage(), [self](std::optional<QStringList> lines) {
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr) {
            return;
        }
        // The work is queued on the application object, which can outlive the view, and so runs on
        // the main thread. The view is tested there, on the thread that also destroys widgets, so
        // it cannot vanish between the test and the call.
        QMetaObject::invokeMethod(
            app,
            [self, lines = std::move(lines)] {
                if (self) {
                    self->finishCopyingText(lines);
                }
            },
            Qt::QueuedConnection);
    });
}

// Keeps two outcomes apart: no value means that recognition failed, while an empty list means it
// worked and found nothing. Both lead to a notification and leave the clipboard as it was.
void EditorView::finishCopyingText(const std::optional<QStringList>& lines) {
    if (!lines) {
        platform::logLine(QStringLiteral("❌ Could not copy the text: text recognition failed"));
        services_.notifier.notify(QStringLiteral("Text Not Copied"),
                                  QStringLiteral("Tavelo could not read the text of this "
                                                 "screenshot."));
        return;
    }
    if (lines->isEmpty()) {
        platform::logLine(QStringLiteral("No text found in the screenshot"));
        services_.notifier.notify(QStringLiteral("No Text Found"),
                                  QStringLiteral("There is no text in this screenshot to copy."));
        return;
    }
    // Lines are joined by a newline with none at the end: "Total" and "12" become "Total\n12".
    if (!services_.clipboard.writeText(lines->join(QLatin1Char('\n')))) {
        platform::logLine(QStringLiteral("❌ Failed to copy text to clipboard"));
        return;
    }
    platform::logLine(QStringLiteral("📋 Copied the screenshot's text to clipboard"));
}

// Offers the styled image as both picture data and, where one could be written, a file. The call
// does not return until the drag is over, and only a drop that was accepted marks the work as
// saved.
void EditorView::dragStyledImage() {
    // A drag cannot wait for the reading: the user drags again once it is done.
    if (!exports_->exportableNow()) {
        return;
    }
    const QImage image = exports_->exportImage();
    if (image.isNull()) {
        return;
    }
    auto* drag = new QDrag(preview_);
    // The drag takes ownership of the data. The file is optional: if it could not be written, the
    // result is passed on as it is and the drag still goes ahead with the image.
    drag->setMimeData(ImageDragData::create(image, exports_->writeHandOffFile(image)));
    // Fits the picture into a square of 240 and keeps its shape, so 1920 × 1080 becomes 240 × 135.
    // The hot spot below puts the pointer at its middle.
    QImage thumbnail = image.scaled(kDragThumbnailSide, kDragThumbnailSide, Qt::KeepAspectRatio,
                                    Qt::SmoothTransformation);
    drag->setPixmap(QPixmap::fromImage(thumbnail));
    drag->setHotSpot(QPoint(thumbnail.width() / 2, thumbnail.height() / 2));
    // The window closes only after the drop target has the data: closing the source window in
    // mid-drag cancels the drag on some display servers.
    QPointer<QDrag> running(drag);
    const Qt::DropAction done = dragRunner_(drag);
    // Events are handled while the drag runs, so the drag object may have been deleted by the time
    // the runner returns. The guarded pointer is then null and the object is not touched again.
    if (running) {
        running->deleteLater();
    }
    // Esc, or a drop that nothing took: the editor stays, with its styling, for another try.
    if (done == Qt::IgnoreAction) {
        platform::logLine(QStringLiteral("ℹ️ Drag cancelled; the editor stays open"));
        return;
    }
    // Dropped somewhere that took it: the work went with it.
    document_->history().setClean();
    // Called after the history is marked clean, so that a handler which closes the editor finds no
    // unsaved work. The handler is optional.
    if (model_->onDrag) {
        model_->onDrag();
    }
}

}  // namespace tavelo::editor
