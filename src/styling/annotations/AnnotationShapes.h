#pragma once

#include <vector>

#include <QFont>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QStringList>

#include "styling/annotations/Annotation.h"

namespace tavelo::styling {

// The geometry of annotations, shared by the renderer and by the editor's hit tests, in the
// screenshot's pixels. Text measures need a QGuiApplication.
class AnnotationShapes {
public:
    // The head of an arrow: a triangle whose size follows the stroke width, its tip at `end`.
    static QPolygonF arrowHead(const Annotation& a);
    static double arrowHeadLength(double width);
    // Where the shaft of an arrow stops: inside the head, so no round cap pokes out of its tip.
    static QPointF arrowShaftEnd(const Annotation& a);

    // A stroke through the points of a pen or highlighter annotation.
    static QPainterPath strokePath(const Annotation& a);
    // The pen width a highlighter is drawn with: a broad marker for the chosen stroke width.
    static double highlighterWidth(double width);

    static double stepRadius(double width);
    static QFont textFont(const Annotation& a);
    // The lines of a text annotation as typed: a line ends at "\n", "\r\n" or "\r".
    static QStringList textLines(const QString& text);
    // Where each line of a text annotation is drawn (top-left aligned in its rectangle), one
    // below the other at the font's line spacing. The preview and the export both draw from
    // this, so their lines fall in the same places.
    static std::vector<QRectF> textLineRects(const Annotation& a);
    // The box a text annotation fills, every line and its background pill included.
    static QRectF textBox(const Annotation& a);
    static double pillPadding(double fontSize) { return fontSize * 0.35; }

    // What the annotation covers, stroke and head included.
    static QRectF bounds(const Annotation& a);
    // Whether `point` hits the annotation, with `slop` pixels of grace around thin strokes.
    static bool hits(const Annotation& a, QPointF point, double slop);

    // `to` moved so that the segment from `from` makes a multiple of 45 degrees (lines), or so
    // the box it spans is a square (boxes): what holding Shift draws.
    static QPointF constrainedAngle(QPointF from, QPointF to);
    static QPointF constrainedSquare(QPointF from, QPointF to);
};

}  // namespace tavelo::styling
