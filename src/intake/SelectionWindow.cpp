/*
 * Shows the captured picture of one screen with the selection drawn over it, and passes mouse
 * input to the selector. Positions go from logical window coordinates to desktop device pixels on
 * the way in, and the selection comes back through local() for painting. The selection is not
 * stored here: a paint reads it from the selector's geometry, so several windows can show the same
 * one.
 */
#include "intake/SelectionWindow.h"

#include <cmath>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "intake/AreaSelector.h"
#include "intake/Magnifier.h"
#include "platform/PlatformLoader.h"

namespace tavelo::intake {

namespace {

const QColor kDim(0, 0, 0, 110);
const QColor kEdge(64, 156, 255);

QScreen* screenNamed(const QString& name) {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name) {
            return screen;
        }
    }
    return nullptr;
}

}  // namespace

SelectionWindow::SelectionWindow(AreaSelector& selector, platform::ScreenPixels screen)
    : selector_(selector), screen_(std::move(screen)) {
    setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint);
    setCursor(Qt::CrossCursor);
    setTitle(QStringLiteral("Tavelo Area Selection"));
    if (QScreen* own = screenNamed(screen_.screen.name)) {
        setScreen(own);
    }
}

// A scale of zero or less counts as 1, since the conversions divide by it.
qreal SelectionWindow::scale() const {
    return screen_.screen.scale > 0 ? screen_.screen.scale : 1;
}

void SelectionWindow::cover() {
    // At scale 1.25, 1366 pixels are 1092.8 logical units; rounding up to 1093 below leaves no
    // strip uncovered.
    const QSizeF logical = QSizeF(screen_.screen.pixels.size()) / scale();
    if (platform::PlatformLoader::toolkitDisplayServer() == platform::DisplayServer::wayland) {
        // A Wayland client cannot place itself; full-screen on its output is what covers it. Qt
        // picks that output from the window's geometry, so the geometry has to lie on it.
        if (QScreen* own = screenNamed(screen_.screen.name)) {
            setScreen(own);
            setGeometry(own->geometry());
        }
        showFullScreen();
        return;
    }
    // Outside any window manager's hands (override-redirect on X11): above panels and docks.
    setGeometry(QRect(screen()->geometry().topLeft(),
                      QSize(int(std::ceil(logical.width())), int(std::ceil(logical.height())))));
    show();
    raise();
}

// Rounds down rather than towards zero, so a position just left of the window maps to the pixel
// before its first, not onto it. At scale 1.5, 10.5 becomes 15.75, so pixel 15.
QPoint SelectionWindow::desktopPixel(QPointF local) const {
    const QPointF device = local * scale();
    return screen_.screen.pixels.topLeft() +
           QPoint(int(std::floor(device.x())), int(std::floor(device.y())));
}

QPointF SelectionWindow::local(QPoint desktop) const {
    return QPointF(desktop - screen_.screen.pixels.topLeft()) / scale();
}

// Scales the size, not the bottom-right corner, which in a QRect is the last pixel and would come
// out one short.
QRectF SelectionWindow::local(const QRect& desktop) const {
    return QRectF(local(desktop.topLeft()), QSizeF(desktop.size()) / scale());
}

void SelectionWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF all(QPointF(0, 0), QSizeF(size()));
    painter.drawImage(all, screen_.image);

    const SelectionGeometry& geometry = selector_.geometry();
    const std::optional<QRect> selection = geometry.selection();
    const bool selectionHere = selection && screen_.screen.pixels.intersects(*selection);
    QRegion dimmed(all.toAlignedRect());
    if (selectionHere) {
        // Rounded outwards, so at fractional scales the selection's border pixels are not dimmed.
        dimmed -= local(*selection).toAlignedRect();
    }
    painter.setClipRegion(dimmed);
    painter.fillRect(all, kDim);
    // The label can land inside the selection, which the clip leaves out.
    painter.setClipping(false);

    if (selectionHere) {
        const QRectF area = local(*selection);
        painter.setPen(QPen(kEdge, 1));
        // Half a unit out, the pen runs around the selection and does not cover its edge pixels.
        painter.drawRect(area.adjusted(-0.5, -0.5, 0.5, 0.5));
        const QString size =
            QStringLiteral("%1 × %2").arg(selection->width()).arg(selection->height());
        const QFontMetricsF metrics(painter.font());
        QRectF label(QPointF(0, 0), metrics.size(0, size) + QSizeF(12, 6));
        // Below the selection first, above it if that passes the window's bottom, and inside its
        // top-left corner if neither fits, as when the whole screen is selected.
        label.moveTopLeft(area.bottomLeft() + QPointF(0, 6));
        if (label.bottom() > all.bottom()) {
            label.moveBottomLeft(area.topLeft() - QPointF(0, 6));
        }
        if (label.top() < all.top()) {
            label.moveTopLeft(area.topLeft() + QPointF(6, 6));
        }
        painter.fillRect(label, QColor(0, 0, 0, 200));
        painter.setPen(Qt::white);
        painter.drawText(label, Qt::AlignCenter, size);
    }

    const QPoint pointer = geometry.pointer();
    if (!screen_.screen.pixels.contains(pointer)) {
        return;
    }
    // The centre of the device pixel: at scale 2, pixel 101 starts at 50.5 and is centred on
    // 50.75.
    const QPointF at = local(pointer) + QPointF(0.5, 0.5) / scale();
    painter.setPen(QPen(QColor(255, 255, 255, 160), 1, Qt::DashLine));
    painter.drawLine(QPointF(all.left(), at.y()), QPointF(all.right(), at.y()));
    painter.drawLine(QPointF(at.x(), all.top()), QPointF(at.x(), all.bottom()));
    Magnifier::paint(painter, screen_.image, pointer - screen_.screen.pixels.topLeft(), pointer, at,
                     all);
}

void SelectionWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        selector_.press(desktopPixel(event->position()));
    }
}

void SelectionWindow::mouseMoveEvent(QMouseEvent* event) {
    // Sent with or without a button down, so the pointer is followed before a press too.
    selector_.move(desktopPixel(event->position()));
}

void SelectionWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        selector_.release(desktopPixel(event->position()));
    }
}

}  // namespace tavelo::intake
