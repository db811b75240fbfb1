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
    int smallest = 400;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Room for the title bar too; on a small or scaled-up screen the page scrolls rather
        // than the window reaching past the screen's bottom, out of reach.
        const int room = screen->availableGeometry().height() - 60;
        height = qMin(height, room);
        smallest = qMin(smallest, room);
    }
    resize(windowWidth, qMax(height, smallest));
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
