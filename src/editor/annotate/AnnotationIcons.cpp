/*
 * Draws the annotation bar's symbols as vector shapes, chosen by name. The icon function wraps
 * paint in a callback for SymbolArt, which supplies the painter, the target box and the tint; the
 * callback scales the 24-unit grid to that box, so coordinates in paint are grid units. Shared
 * helpers draw the filled arrow heads and the curved undo and redo arrows.
 */
#include "editor/annotate/AnnotationIcons.h"

#include <QPainter>
#include <QPainterPath>

#include "editor/panel/SymbolArt.h"

namespace tavelo::editor {

namespace {

// Fills the triangle directly with the colour, without the pen, so its corners stay sharp beside
// the rounded strokes.
void arrowHead(QPainter& p, QPointF tip, QPointF a, QPointF b, const QColor& color) {
    QPainterPath head(tip);
    head.lineTo(a);
    head.lineTo(b);
    head.closeSubpath();
    p.fillPath(head, color);
}

void curvedArrow(QPainter& p, bool forward, const QColor& color) {
    p.save();
    // Redo is the undo drawing mirrored about the middle of the grid: x becomes 24 - x, so the tip
    // at 3.5 lands on 20.5. The surrounding save and restore keep the flip from leaking into later
    // drawing.
    if (forward) {
        p.translate(24, 0);
        p.scale(-1, 1);
    }
    QPainterPath arc;
    arc.moveTo(19.5, 18);
    arc.cubicTo(19.5, 10, 13, 8, 8, 8);
    p.drawPath(arc);
    arrowHead(p, QPointF(3.5, 8), QPointF(9, 3.8), QPointF(9, 12.2), color);
    p.restore();
}

}  // namespace

void AnnotationIcons::paint(QPainter& p, const QString& name, const QColor& color) {
    p.setRenderHint(QPainter::Antialiasing);
    // This pen and the empty brush are the defaults for the branches below; those that need a fill
    // or no outline change them. The painter is not restored afterwards.
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (name == u"selectTool") {
        QPainterPath pointer;
        pointer.moveTo(6, 3.5);
        pointer.lineTo(6, 19);
        pointer.lineTo(10, 15.2);
        pointer.lineTo(13, 21);
        pointer.lineTo(15.5, 19.8);
        pointer.lineTo(12.6, 14.2);
        pointer.lineTo(18, 14);
        pointer.closeSubpath();
        p.drawPath(pointer);
    } else if (name == u"arrowTool") {
        // The shaft stops at (16, 8), inside the head, so its round cap does not blunt the tip at
        // (20, 4).
        p.drawLine(QPointF(4.5, 19.5), QPointF(16, 8));
        arrowHead(p, QPointF(20, 4), QPointF(12.2, 6.6), QPointF(17.4, 11.8), color);
    } else if (name == u"lineTool") {
        p.drawLine(QPointF(4.5, 19.5), QPointF(19.5, 4.5));
    } else if (name == u"rectangleTool") {
        p.drawRoundedRect(QRectF(3.5, 6, 17, 12), 2.5, 2.5);
    } else if (name == u"ellipseTool") {
        p.drawEllipse(QRectF(3.5, 5.5, 17, 13));
    } else if (name == u"penTool") {
        QPainterPath squiggle;
        squiggle.moveTo(3.5, 17);
        squiggle.cubicTo(7, 7, 10, 7, 11, 13);
        squiggle.cubicTo(12, 19, 16, 18, 20.5, 6);
        p.drawPath(squiggle);
    } else if (name == u"highlighterTool") {
        QColor band = color;
        // Translucent, so the marker outline drawn over it stays readable.
        band.setAlphaF(0.35);
        p.fillRect(QRectF(3, 14, 18, 6), band);
        QPainterPath marker;
        marker.moveTo(9, 15);
        marker.lineTo(16.5, 4.5);
        marker.lineTo(20, 7);
        marker.lineTo(12.5, 17.5);
        marker.closeSubpath();
        p.drawPath(marker);
    } else if (name == u"textTool") {
        p.drawLine(QPointF(5, 5.5), QPointF(19, 5.5));
        p.drawLine(QPointF(12, 5.5), QPointF(12, 19.5));
        p.drawLine(QPointF(9, 19.5), QPointF(15, 19.5));
    } else if (name == u"stepTool") {
        p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
        QFont font = p.font();
        // Measured in grid units like the shapes, so the digit grows with the icon.
        font.setPixelSize(11);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(4, 4, 16, 16), Qt::AlignCenter, QStringLiteral("1"));
    } else if (name == u"pixelateTool") {
        p.setPen(Qt::NoPen);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                QColor cell = color;
                // Neighbouring cells alternate like a chessboard: column 0 of row 0 is strong,
                // column 1 is faint.
                cell.setAlphaF((x + y) % 2 == 0 ? 0.95 : 0.35);
                p.fillRect(QRectF(4 + x * 4, 4 + y * 4, 4, 4), cell);
            }
        }
    } else if (name == u"blurTool") {
        QRadialGradient drop(QPointF(12, 13), 8.5);
        QColor inner = color;
        QColor outer = color;
        // Same colour with no opacity, so the drop fades out at its rim instead of shifting in
        // hue.
        outer.setAlphaF(0);
        drop.setColorAt(0, inner);
        drop.setColorAt(1, outer);
        p.setPen(Qt::NoPen);
        p.setBrush(drop);
        p.drawEllipse(QPointF(12, 13), 8.5, 8.5);
    } else if (name == u"redactTool") {
        p.setBrush(color);
        p.drawRoundedRect(QRectF(3.5, 8, 17, 8), 1.5, 1.5);
    } else if (name == u"undo" || name == u"redo") {
        // A name that matches none of the branches draws nothing.
        curvedArrow(p, name == u"redo", color);
    }
}

QIcon AnnotationIcons::icon(const QString& name) {
    return SymbolArt::drawnIcon([name](QPainter& painter, const QRectF& box, const QColor& tint) {
        // A box 48 wide doubles everything, the 1.8 pen included.
        painter.scale(box.width() / 24.0, box.height() / 24.0);
        paint(painter, name, tint);
    });
}

}  // namespace tavelo::editor
