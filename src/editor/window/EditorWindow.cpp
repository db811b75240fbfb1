#include "editor/window/EditorWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

#include "editor/annotate/AnnotationEditor.h"
#include "editor/crop/CropOverlay.h"
#include "editor/export/EditorDocument.h"
#include "editor/export/ExportActions.h"
#include "editor/window/EditorView.h"
#include "platform/LogLine.h"
#include "styling/Styling.h"

namespace tavelo::editor {

namespace {

bool usable(QSize available) {
    return available.isValid() && !available.isEmpty();
}

}  // namespace

EditorWindow::EditorWindow(const QImage& image, std::optional<QString> saveFolder, EditorHost& host,
                           EditorServices services)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint),
      saveFolder_(saveFolder),
      editor_(new EditorView(std::make_unique<styling::StyleModel>(image), std::move(saveFolder),
                             host, std::move(services), this)) {
    setWindowTitle(windowTitleText);
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor_);
    // Esc steps back one level, and closes only at the last; Ctrl+W closes, as it closes
    // documents elsewhere (with the desktop's own close keys, where it has others). Both ask
    // before unsaved changes would be lost.
    auto* back = new QAction(this);
    back->setObjectName(QStringLiteral("stepBack"));
    back->setShortcut(QKeySequence(Qt::Key_Escape));
    back->setShortcutContext(Qt::WindowShortcut);
    connect(back, &QAction::triggered, this, &EditorWindow::stepBack);
    addAction(back);
    auto* close = new QAction(this);
    close->setObjectName(QStringLiteral("closeEditor"));
    QList<QKeySequence> keys{QKeySequence(Qt::CTRL | Qt::Key_W)};
    for (const QKeySequence& standard : QKeySequence::keyBindings(QKeySequence::Close)) {
        if (!keys.contains(standard) && standard != QKeySequence(Qt::Key_Escape)) {
            keys << standard;
        }
    }
    close->setShortcuts(keys);
    close->setShortcutContext(Qt::WindowShortcut);
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);

    ExportActions& exports = editor_->exports();
    connect(&exports, &ExportActions::exportSucceeded, this, [this] {
        if (std::exchange(closeAfterSave_, false)) {
            // On a later turn: the save's own report comes first.
            QTimer::singleShot(0, this, &QWidget::close);
        }
    });
    connect(&exports, &ExportActions::exportFailed, this, [this] { closeAfterSave_ = false; });
}

EditorWindow::~EditorWindow() = default;

styling::StyleModel& EditorWindow::model() {
    return editor_->viewModel();
}

QSize EditorWindow::minimumSizeFor(QSize availableSize) {
    const QSize minimum = EditorView::minimumEditorSize;
    // Four fifths of a small screen: never the whole of it.
    return usable(availableSize) ? minimum.boundedTo(availableSize * 4 / 5) : minimum;
}

QSize EditorWindow::initialSize(QSize imageSize, QSize availableSize) {
    QSize size(std::max(0, imageSize.width()) + 100, std::max(0, imageSize.height()) + 400);
    size = size.expandedTo(EditorView::minimumEditorSize);
    if (usable(availableSize)) {
        size = size.boundedTo(availableSize - frameAllowance);
    }
    return size;
}

void EditorWindow::fitInto(const QRect& available, std::optional<QPoint> besideFrameAt) {
    available_ = available;
    beside_ = besideFrameAt;
    fittedFrameExtra_ = {-1, -1};
    fitFrame();
}

void EditorWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // The window manager reparents a new window into its frame and moves it: the frame's size is
    // known from then on.
    fitFrame();
}

void EditorWindow::fitFrame() {
    if (!available_.isValid() || !isVisible()) {
        return;
    }
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    if (frameExtra == fittedFrameExtra_) {
        return;
    }
    fittedFrameExtra_ = frameExtra;
    QRect room = available_;
    if (beside_) {
        QRect below = available_;
        below.setTopLeft(*beside_ + QPoint(cascadeStep, cascadeStep));
        below = below.intersected(available_);
        // Too little room left down there: the window starts again from the top.
        const QSize least = minimumSizeFor(available_.size()) + frameExtra;
        room =
            below.width() >= least.width() && below.height() >= least.height() ? below : available_;
    }
    const QSize fitting = size().boundedTo(room.size() - frameExtra.expandedTo(QSize(0, 0)));
    if (fitting != size()) {
        setMinimumSize(minimumSize().boundedTo(fitting));
        resize(fitting);
    }
    QRect frame = frameGeometry();
    if (beside_ && room != available_) {
        frame.moveTopLeft(room.topLeft());
    } else {
        frame.moveCenter(available_.center());
    }
    frame.moveTop(std::max(frame.top(), available_.top()));
    frame.moveLeft(std::max(frame.left(), available_.left()));
    move(frame.topLeft());
}

void EditorWindow::stepBack() {
    // Cropping and typing end on their own Esc; here only when the keys went elsewhere meanwhile.
    if (editor_->cropOverlay().isVisible()) {
        editor_->cropOverlay().cancel();
        return;
    }
    if (editor_->document().typing()) {
        return;
    }
    AnnotationEditor& marks = editor_->annotations();
    if (marks.selection()) {
        marks.select(std::nullopt);
        return;
    }
    close();
}

EditorWindow::CloseAnswer EditorWindow::askInDialog(EditorWindow& window) {
    // Parented to the editor, so the window manager keeps it above the floating editor.
    QMessageBox box(QMessageBox::Warning, closeQuestionTitle,
                    QStringLiteral("Save the changes to this screenshot before closing?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &window);
    box.setObjectName(QStringLiteral("closeQuestion"));
    box.setInformativeText(
        QStringLiteral("Save writes the styled image to your save folder, as Ctrl+S does. "
                       "Your marks and style changes are lost if you discard them."));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    // Blocks its editor only: other editors and an area being picked keep taking input.
    box.setWindowModality(Qt::WindowModal);
    switch (box.exec()) {
        case QMessageBox::Save:
            return CloseAnswer::save;
        case QMessageBox::Discard:
            return CloseAnswer::discard;
        default:
            return CloseAnswer::cancel;
    }
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    EditorDocument& document = editor_->document();
    if (document.hasUnsavedChanges()) {
        switch (closeQuestion_(*this)) {
            case CloseAnswer::cancel:
                platform::logLine(QStringLiteral("↩️ The editor stays open with its changes"));
                event->ignore();
                return;
            case CloseAnswer::save:
                closeAfterSave_ = true;
                editor_->exports().saveStyledImage();
                event->ignore();
                return;
            case CloseAnswer::discard:
                platform::logLine(QStringLiteral("🗑 Unsaved changes discarded"));
                break;
        }
    }
    // Nothing is lost by closing now: the draft goes with the window.
    document.discardDraft();
    editor_->editorClosing();
    emit willClose(this);
    event->accept();
}

}  // namespace tavelo::editor

namespace tavelo::editor {

void EditorWindow::setFloating(bool floating) {
    // Through the native window: changing the widget's flags would hide and re-create it.
    if (QWindow* handle = windowHandle(); handle && isFloating() != floating) {
        handle->setFlag(Qt::WindowStaysOnTopHint, floating);
    }
}

bool EditorWindow::isFloating() const {
    const QWindow* handle = windowHandle();
    return handle ? handle->flags().testFlag(Qt::WindowStaysOnTopHint)
                  : windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

}  // namespace tavelo::editor
