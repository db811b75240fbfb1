/*
 * Sizes the preview window around a screenshot and embeds the editor view that does the styling,
 * with the view owning the model that model() hands out. On closing, the view is told first and
 * then willClose goes out, while the window object itself stays alive.
 */
#include "app/PreviewWindow.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "editor/ScreenshotPreviewView.h"
#include "styling/PreviewViewModel.h"

namespace tavelo::app {

namespace {

bool usable(QSize available) {
    return available.isValid() && !available.isEmpty();
}

}  // namespace

PreviewWindow::PreviewWindow(const QImage& image, std::optional<QString> saveFolder,
                             editor::EditorHost& host, editor::EditorServices services)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint),
      saveFolder_(saveFolder),
      editor_(new editor::ScreenshotPreviewView(std::make_unique<styling::PreviewViewModel>(image),
                                                std::move(saveFolder), host, std::move(services),
                                                this)) {
    setWindowTitle(windowTitleText);
    // Closing only hides the window, so the pointer sent with willClose stays valid until a
    // receiver deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor_);
}

PreviewWindow::~PreviewWindow() = default;

styling::PreviewViewModel& PreviewWindow::model() {
    return editor_->viewModel();
}

QSize PreviewWindow::minimumSizeFor(QSize availableSize) {
    const QSize minimum = editor::ScreenshotPreviewView::minimumEditorSize;
    return usable(availableSize) ? minimum.boundedTo(availableSize) : minimum;
}

QSize PreviewWindow::initialSize(QSize imageSize, QSize availableSize) {
    // A negative side counts as 0. An 800 x 600 image asks for 900 x 1000 here.
    QSize size(std::max(0, imageSize.width()) + 100, std::max(0, imageSize.height()) + 400);
    size = size.expandedTo(editor::ScreenshotPreviewView::minimumEditorSize);
    if (usable(availableSize)) {
        // The screen limit comes last, so on a small screen it wins over the editor's minimum.
        size = size.boundedTo(availableSize);
    }
    return size;
}

void PreviewWindow::closeEvent(QCloseEvent* event) {
    editor_->editorWillClose();
    emit willClose(this);
    event->accept();
}

}  // namespace tavelo::app
