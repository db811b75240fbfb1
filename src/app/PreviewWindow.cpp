#include "app/PreviewWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "styling/PreviewViewModel.h"

namespace tavelo::app {

PreviewWindow::PreviewWindow(const QImage& image, std::optional<QString> saveFolder)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint),
      model_(std::make_unique<styling::PreviewViewModel>(image)),
      saveFolder_(std::move(saveFolder)) {
    setWindowTitle(windowTitleText);
    setAttribute(Qt::WA_DeleteOnClose, false);
    connect(model_.get(), &styling::PreviewViewModel::changed, this, [this] {
        stale_ = true;
        update();
    });
}

PreviewWindow::~PreviewWindow() = default;

QSize PreviewWindow::initialSize(QSize imageSize, QSize availableSize) {
    QSize size(std::max(0, imageSize.width()) + 100, std::max(0, imageSize.height()) + 400);
    if (availableSize.isValid() && !availableSize.isEmpty()) {
        size = size.boundedTo(availableSize);
    }
    return size;
}

void PreviewWindow::closeEvent(QCloseEvent* event) {
    emit willClose(this);
    event->accept();
}

void PreviewWindow::paintEvent(QPaintEvent*) {
    if (stale_) {
        styled_ = model_->styledImage();
        stale_ = false;
    }
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (styled_.isNull()) {
        return;
    }
    const QRect area = rect().adjusted(24, 24, -24, -24);
    QSize shown = styled_.size().scaled(area.size(), Qt::KeepAspectRatio);
    shown = shown.boundedTo(styled_.size());
    const QRect target(area.x() + (area.width() - shown.width()) / 2,
                       area.y() + (area.height() - shown.height()) / 2, shown.width(),
                       shown.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, styled_);
}

}  // namespace tavelo::app
