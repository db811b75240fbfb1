/*
 * Draws a small set of named line symbols with QPainter and wraps them as icons. `paint` maps a
 * 24-unit grid onto the target box, sets up pen and brush, and calls the one helper that matches
 * the name; a name it does not know draws nothing. Icons come in two forms: one hands the drawing
 * to a `PaletteIconEngine`, the other renders pixmaps at once in two given colours. The helpers
 * work in grid units and rely on the pen and empty brush that `paint` has set.
 */
#include "editor/panel/SymbolArt.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "editor/panel/PaletteIconEngine.h"

namespace tavelo::editor {

namespace {

// Every symbol is drawn on a 24 × 24 grid.
constexpr double kGrid = 24.0;

// The tray stays open between x = 8 and x = 16, leaving room for the shaft at x = 12. The head's
// tip lies on the shaft's end, at y = 3 going up and y = 14.5 going down.
void trayWithArrow(QPainter& p, bool up) {
    QPainterPath tray;
    tray.moveTo(8, 10);
    tray.lineTo(5.5, 10);
    tray.lineTo(5.5, 20.5);
    tray.lineTo(18.5, 20.5);
    tray.lineTo(18.5, 10);
    tray.lineTo(16, 10);
    p.drawPath(tray);
    p.drawLine(QPointF(12, up ? 3 : 2.5), QPointF(12, up ? 15 : 14.5));
    QPainterPath head;
    if (up) {
        head.moveTo(8.5, 6.5);
        head.lineTo(12, 3);
        head.lineTo(15.5, 6.5);
    } else {
        head.moveTo(8.5, 11);
        head.lineTo(12, 14.5);
        head.lineTo(15.5, 11);
    }
    p.drawPath(head);
}

void clipboard(QPainter& p, const QColor& color) {
    p.drawRoundedRect(QRectF(5, 4.5, 14, 16.5), 2.2, 2.2);
    // The clip is filled, so it covers the board's top edge at y = 4.5 that runs behind it.
    p.setBrush(color);
    p.drawRoundedRect(QRectF(9, 2.5, 6, 4), 1.2, 1.2);
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(8.5, 11), QPointF(15.5, 11));
    p.drawLine(QPointF(8.5, 15), QPointF(13.5, 15));
}

void ellipsisCircle(QPainter& p, const QColor& color) {
    p.drawEllipse(QPointF(12, 12), 9, 9);
    // Pen and brush are left changed here; the `restore` in `paint` undoes it.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (double x : {8.0, 12.0, 16.0}) {
        p.drawEllipse(QPointF(x, 12), 1.3, 1.3);
    }
}

void checkmark(QPainter& p) {
    QPainterPath tick;
    tick.moveTo(5, 12.5);
    tick.lineTo(10, 17.5);
    tick.lineTo(19, 6.5);
    p.drawPath(tick);
}

// A warning triangle with an exclamation mark.
void warning(QPainter& p) {
    QPainterPath triangle;
    triangle.moveTo(12, 3.5);
    triangle.lineTo(21, 19.5);
    triangle.lineTo(3, 19.5);
    triangle.closeSubpath();
    p.drawPath(triangle);
    p.drawLine(QPointF(12, 9), QPointF(12, 13.5));
    // With a round cap a point becomes a dot as wide as the pen. At width 2.6 it starts at y =
    // 15.2, just below the stroke above it, whose cap ends at 14.8.
    p.drawPoint(QPointF(12, 16.5));
}

void pointerWithMotion(QPainter& p, const QColor& color) {
    QPainterPath arrow;
    arrow.moveTo(10, 4);
    arrow.lineTo(10, 18.5);
    arrow.lineTo(13.3, 15.4);
    arrow.lineTo(15.6, 20.6);
    arrow.lineTo(17.6, 19.7);
    arrow.lineTo(15.3, 14.6);
    arrow.lineTo(19.8, 14.3);
    arrow.closeSubpath();
    p.setBrush(color);
    p.drawPath(arrow);
    p.setBrush(Qt::NoBrush);
    // The lines stop at x = 7, short of the arrow's edge at x = 10, so the round caps do not touch
    // it.
    p.drawLine(QPointF(3.5, 8), QPointF(7, 8));
    p.drawLine(QPointF(2.5, 12), QPointF(7, 12));
    p.drawLine(QPointF(3.5, 16), QPointF(7, 16));
}

// Three stacked waves.
void waves(QPainter& p) {
    for (double y : {7.0, 12.0, 17.0}) {
        QPainterPath wave;
        wave.moveTo(3, y);
        // The control points on either side of each joint lie on one line through it, so the wave
        // has no kink. A control offset of 3 lifts the crest by 2.25: for y = 12 it peaks at 9.75.
        wave.cubicTo(5.5, y - 3, 7.5, y - 3, 10, y);
        wave.cubicTo(12.5, y + 3, 14.5, y + 3, 17, y);
        wave.cubicTo(18.5, y - 1.8, 20, y - 2, 21, y - 1);
        p.drawPath(wave);
    }
}

// Two crossing right angles: the crop marks.
void cropMarks(QPainter& p) {
    QPainterPath marks;
    marks.moveTo(7, 2.5);
    marks.lineTo(7, 17);
    marks.lineTo(21.5, 17);
    // A second `moveTo` starts a separate open angle in the same path; the two cross at (7, 7) and
    // (17, 17).
    marks.moveTo(2.5, 7);
    marks.lineTo(17, 7);
    marks.lineTo(17, 21.5);
    p.drawPath(marks);
}

}  // namespace

void SymbolArt::paint(QPainter& painter, const QString& name, const QRectF& box,
                      const QColor& color) {
    // The symbol stays square and centred: in a box of 40 × 24 the side is 24 and the drawing
    // moves 8 to the right.
    const double side = std::min(box.width(), box.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / kGrid, side / kGrid);
    const bool bold = name == u"checkmark" || name == u"exclamationmark.triangle";
    // The width is in grid units and scales with the symbol: 1.7 becomes 3.4 in a box of 48.
    QPen pen(color, bold ? 2.6 : 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (name == u"square.and.arrow.up") {
        trayWithArrow(painter, true);
    } else if (name == u"square.and.arrow.down") {
        trayWithArrow(painter, false);
    } else if (name == u"doc.on.clipboard") {
        clipboard(painter, color);
    } else if (name == u"ellipsis.circle") {
        ellipsisCircle(painter, color);
    } else if (name == u"checkmark") {
        checkmark(painter);
    } else if (name == u"exclamationmark.triangle") {
        warning(painter);
    } else if (name == u"pointer.arrow.motionlines") {
        pointerWithMotion(painter, color);
    } else if (name == u"water.waves") {
        waves(painter);
    } else if (name == u"crop") {
        cropMarks(painter);
    }
    painter.restore();
}

QIcon SymbolArt::icon(const QString& name) {
    // The name is captured by value because the icon's engine can call the drawing long after this
    // function has returned.
    return drawnIcon([name](QPainter& painter, const QRectF& box, const QColor& tint) {
        paint(painter, name, box, tint);
    });
}

QIcon SymbolArt::icon(const QString& name, const QColor& color, const QColor& disabledColor) {
    // A reference is enough here, since this form of `drawnIcon` does all its drawing before it
    // returns.
    return drawnIcon([&name](QPainter& painter, const QRectF& box,
                             const QColor& tint) { paint(painter, name, box, tint); },
                     color, disabledColor);
}

QIcon SymbolArt::drawnIcon(const Drawing& draw) {
    // The QIcon takes ownership of the engine.
    return QIcon(new PaletteIconEngine(draw));
}

QIcon SymbolArt::drawnIcon(const Drawing& draw, const QColor& color, const QColor& disabledColor) {
    QIcon icon;
    for (const auto& [mode, tint] :
         {std::pair{QIcon::Normal, color}, std::pair{QIcon::Disabled, disabledColor}}) {
        // Four sizes at two scales in two modes make 16 pixmaps per icon.
        for (int size : {16, 24, 32, 48}) {
            // Twice as many pixels too, for screens at scale 2.
            for (double ratio : {1.0, 2.0}) {
                // At size 24 and ratio 2 the pixmap has 48 pixels a side, yet the painter still
                // works in 24 units because the ratio is set before it starts.
                QPixmap pixmap(int(size * ratio), int(size * ratio));
                pixmap.setDevicePixelRatio(ratio);
                // A new pixmap's content is undefined until it is filled.
                pixmap.fill(Qt::transparent);
                QPainter painter(&pixmap);
                draw(painter, QRectF(0, 0, size, size), tint);
                // Painting has to end before the icon takes its copy of the pixmap.
                painter.end();
                icon.addPixmap(pixmap, mode);
            }
        }
    }
    return icon;
}

}  // namespace tavelo::editor
