/*
 * Paints the loupe in one pass and keeps no state between calls. It first picks a place beside the
 * pointer, then draws from back to front: black ground, enlarged pixels, grid, frames, and the
 * label with its colour swatch. With 15 pixels at 8 times their size the lens is 120 units square,
 * and the label makes the whole 154 high.
 */
#include "intake/Magnifier.h"

#include <QFontMetrics>
#include <QPainter>

namespace tavelo::intake {

namespace {

constexpr qreal kGap = 24;  // between the pointer and the loupe, so the loupe never hides it
constexpr qreal kLabelHeight = 34;

}  // namespace

void Magnifier::paint(QPainter& painter, const QImage& screen, QPoint pixel, QPoint position,
                      QPointF pointer, const QRectF& bounds) {
    const qreal side = kPixelsAcross * kZoom;
    const QSizeF size(side, side + kLabelHeight);
    // Below right of the pointer, flipped to the other side near a screen edge.
    QPointF topLeft = pointer + QPointF(kGap, kGap);
    // With the pointer at x 1900 and a right edge at 1920, the lens would end at 1900 + 24 + 120 =
    // 2044, so it moves left to start at 1756. Each axis flips on its own.
    if (topLeft.x() + size.width() > bounds.right()) {
        topLeft.setX(pointer.x() - kGap - size.width());
    }
    if (topLeft.y() + size.height() > bounds.bottom()) {
        topLeft.setY(pointer.y() - kGap - size.height());
    }
    const QRectF lens(topLeft, QSizeF(side, side));

    painter.save();
    // Without smoothing each screen pixel becomes a flat square, so neighbouring colours stay
    // apart.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.fillRect(lens, Qt::black);
    // Integer division gives 7, leaving seven pixels on either side of the middle one.
    const int half = kPixelsAcross / 2;
    // Pixels past the screen's edge stay black rather than repeating the edge.
    const QRect wanted(pixel.x() - half, pixel.y() - half, kPixelsAcross, kPixelsAcross);
    const QRect available = wanted.intersected(screen.rect());
    if (!available.isEmpty()) {
        // Shifts the picture by the part cut off at the left and top. For pixel x 2 the wanted
        // area starts at -5 and the available one at 0, so drawing starts 5 * 8 = 40 units in and
        // the pixel keeps its place in the middle.
        const QPointF offset = QPointF(available.topLeft() - wanted.topLeft()) * kZoom;
        painter.drawImage(QRectF(lens.topLeft() + offset, QSizeF(available.size()) * kZoom), screen,
                          available);
    }
    // Grey, so the grid shows over white and black pixels alike.
    painter.setPen(QPen(QColor(128, 128, 128, 110), 1));
    for (int i = 1; i < kPixelsAcross; ++i) {
        painter.drawLine(QPointF(lens.left() + i * kZoom, lens.top()),
                         QPointF(lens.left() + i * kZoom, lens.bottom()));
        painter.drawLine(QPointF(lens.left(), lens.top() + i * kZoom),
                         QPointF(lens.right(), lens.top() + i * kZoom));
    }
    const QRectF centre(lens.left() + half * kZoom, lens.top() + half * kZoom, kZoom, kZoom);
    // A wide black line under a thin white one keeps the frame visible on any colour.
    painter.setPen(QPen(Qt::black, 3));
    painter.drawRect(centre);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(centre);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawRect(lens);

    // QImage::pixel needs a position inside the image; outside it the label reports black,
    // matching the ground seen in the lens.
    const QColor colour = screen.rect().contains(pixel) ? QColor(screen.pixel(pixel)) : Qt::black;
    const QRectF label(lens.left(), lens.bottom(), side, kLabelHeight);
    painter.fillRect(label, QColor(0, 0, 0, 200));
    const QRectF swatch(label.left() + 6, label.top() + 9, 16, 16);
    painter.fillRect(swatch, colour);
    painter.setPen(Qt::white);
    painter.drawRect(swatch);
    const QString text = QStringLiteral("%1, %2\n%3")
                             .arg(position.x())
                             .arg(position.y())
                             .arg(colour.name(QColor::HexRgb).toUpper());
    // The text begins 28 units in, clear of the swatch, which ends at 22.
    painter.drawText(label.adjusted(28, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    painter.restore();
}

}  // namespace tavelo::intake
