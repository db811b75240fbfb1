#include "app/HomeWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "home/HomeView.h"

namespace tavelo::app {

namespace {

constexpr int windowWidth = 500;

}  // namespace

HomeWindow::HomeWindow(home::HomeActions& actions)
    : QWidget(nullptr, Qt::Window), view_(new home::HomeView(actions)) {
    setWindowTitle(windowTitleText);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The page is taller than many screens: it scrolls inside a window that fits.
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(view_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    int height = view_->sizeHint().height();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        height = qMin(height, screen->availableGeometry().height() - 60);
    }
    resize(windowWidth, qMax(height, 400));
}

void HomeWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each time the page appears (not when the desktop merely restores the window).
    if (!event->spontaneous()) {
        view_->onHomeAppear();
    }
}

void HomeWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        view_->refreshSwitches();
    }
}

void HomeWindow::closeEvent(QCloseEvent* event) {
    emit willClose(this);
    event->accept();
}

}  // namespace tavelo::app
