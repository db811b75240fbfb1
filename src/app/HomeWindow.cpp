#include "app/HomeWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace tavelo::app {

HomeWindow::HomeWindow() : QWidget(nullptr, Qt::Window) {
    setWindowTitle(windowTitleText);
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("<h1>Tavelo</h1>"), this);
    auto* description = new QLabel(
        QStringLiteral("Tavelo lives in the tray. Take a screenshot with its hot keys or from its "
                       "menu, and style it in the window that opens."),
        this);
    description->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(description);
    layout->addStretch();
    resize(500, 400);
}

void HomeWindow::closeEvent(QCloseEvent* event) {
    emit willClose(this);
    event->accept();
}

}  // namespace tavelo::app
