#include "editor/window/EditorWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QVBoxLayout>
#include <QWindow>

#include "editor/window/EditorView.h"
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
    // Esc and Ctrl+W close the editor, as they close dialogs and documents elsewhere (with the
    // desktop's own close keys, where it has others).
    auto* close = new QAction(this);
    QList<QKeySequence> keys{QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
    for (const QKeySequence& standard : QKeySequence::keyBindings(QKeySequence::Close)) {
        if (!keys.contains(standard)) {
            keys << standard;
        }
    }
    close->setShortcuts(keys);
    close->setShortcutContext(Qt::WindowShortcut);
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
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

void EditorWindow::fitInto(const QRect& available) {
    available_ = available;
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
    const QSize room = available_.size() - frameExtra.expandedTo(QSize(0, 0));
    const QSize fitting = size().boundedTo(room);
    if (fitting != size()) {
        setMinimumSize(minimumSize().boundedTo(fitting));
        resize(fitting);
    }
    QRect frame = frameGeometry();
    frame.moveCenter(available_.center());
    frame.moveTop(std::max(frame.top(), available_.top()));
    frame.moveLeft(std::max(frame.left(), available_.left()));
    move(frame.topLeft());
}

void EditorWindow::closeEvent(QCloseEvent* event) {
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
