/*
 * Paints the icon from shapes given as fractions of its side, so one routine serves every size.
 * icon() calls drawn() once per size and collects the results in a single QIcon.
 */
#include "app/TrayIconArt.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tavelo::app {

QImage TrayIconArt::drawn(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without this the corners around the tile would show
    // garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QLinearGradient tile(0, 0, s, s);
    tile.setColorAt(0, QColor(0x5e, 0x5c, 0xe6));
    tile.setColorAt(1, QColor(0xff, 0x2d, 0x55));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tile);
    // At size 50 the tile starts at 3,3 and is 44 wide, leaving an even margin.
    painter.drawRoundedRect(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88), s * 0.22, s * 0.22);
    // The brush: a handle from the top right to the middle, a bristle tip at the lower left.
    painter.setPen(QPen(Qt::white, s * 0.11, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(s * 0.72, s * 0.26), QPointF(s * 0.47, s * 0.53));
    QPainterPath tip;
    tip.moveTo(s * 0.42, s * 0.52);
    tip.cubicTo(s * 0.30, s * 0.52, s * 0.30, s * 0.66, s * 0.24, s * 0.76);
    tip.cubicTo(s * 0.40, s * 0.76, s * 0.50, s * 0.70, s * 0.49, s * 0.59);
    tip.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(tip);
    return image;
}

QIcon TrayIconArt::icon() {
    QIcon own;
    // Each size is painted afresh, so Qt need not scale a picture at these sizes.
    for (int size : {16, 22, 24, 32, 48, 64}) {
        own.addPixmap(QPixmap::fromImage(drawn(size)));
    }
    return own;
}

}  // namespace tavelo::app
