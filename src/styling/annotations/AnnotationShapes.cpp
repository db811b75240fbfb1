/*
 * Works out where an annotation lies, as outlines, boxes and hit areas, from nothing but the
 * annotation passed in; no call leaves state for another. Width helpers feed the outlines, and the
 * outlines feed bounds() and hits(), so a change to one formula moves all that is built on it.
 * Text runs through textLines(), textLineRects() and textBox() before bounds() returns it. hits()
 * widens thin shapes by the slop, but tests text and the area marks against their bounds.
 */
#include "styling/annotations/AnnotationShapes.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineF>
#include <QPainterPathStroker>

namespace tavelo::styling {

using Kind = Annotation::Kind;

double AnnotationShapes::arrowHeadLength(double width) {
    // Thin arrows still get a head that reads as one; thick ones grow with the stroke.
    return 8 + 3.5 * width;
}

// With width 4, an arrow from (0, 0) to (100, 0) has a head 22 long and 11 to either side: (100,
// 0), (78, 11), (78, -11).
QPolygonF AnnotationShapes::arrowHead(const Annotation& a) {
    const QLineF line(a.start, a.end);
    const double length = line.length();
    // Without length there is no direction, and the division below would give NaN. The empty
    // polygon contains no point, so hits() is left with the shaft alone.
    if (length <= 0) {
        return {};
    }
    // An arrow shorter than its head becomes all head: the base then falls on the start, not
    // behind it.
    const double headLength = std::min(arrowHeadLength(a.width), length);
    const double halfWidth = headLength * 0.5;
    const QPointF direction = (a.end - a.start) / length;
    const QPointF normal(-direction.y(), direction.x());
    const QPointF base = a.end - direction * headLength;
    return QPolygonF{a.end, base + normal * halfWidth, base - normal * halfWidth};
}

QPointF AnnotationShapes::arrowShaftEnd(const Annotation& a) {
    const QLineF line(a.start, a.end);
    const double length = line.length();
    if (length <= 0) {
        return a.end;
    }
    // The shaft stops 0.6 of the head's length before the tip. For a long arrow of width 4 that is
    // 13.2, where the head reaches 6.6 to either side and covers the shaft's 2.
    const double back = std::min(arrowHeadLength(a.width), length) * 0.6;
    return a.end - (a.end - a.start) / length * back;
}

QPainterPath AnnotationShapes::strokePath(const Annotation& a) {
    QPainterPath path;
    if (a.points.empty()) {
        return path;
    }
    path.moveTo(a.points.front());
    if (a.points.size() == 1) {
        // A dot: a segment of no length still gets its round cap.
        path.lineTo(a.points.front());
        return path;
    }
    for (std::size_t i = 1; i < a.points.size(); ++i) {
        path.lineTo(a.points[i]);
    }
    return path;
}

// A width of 4 gives a marker 22 wide. bounds() and hits() both use this value in place of the
// stroke width.
double AnnotationShapes::highlighterWidth(double width) {
    return 6 + 4 * width;
}

double AnnotationShapes::stepRadius(double width) {
    return 10 + 3 * width;
}

QFont AnnotationShapes::textFont(const Annotation& a) {
    QFont font(QStringLiteral("Sans Serif"));
    // A pixel size must be above zero, so a font size of 0.4, which rounds to 0, becomes 1.
    font.setPixelSize(std::max(1, int(std::lround(a.fontSize))));
    font.setBold(a.bold);
    // Unhinted outlines scale with the preview, so the preview and the export lay out alike.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QStringList AnnotationShapes::textLines(const QString& text) {
    QString lines = text;
    // The pair goes first; otherwise "\r\n" would turn into two line ends. Empty text still splits
    // into one empty line, and textBox() relies on there being a first line.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines.split(QLatin1Char('\n'));
}

std::vector<QRectF> AnnotationShapes::textLineRects(const Annotation& a) {
    const QStringList lines = textLines(a.text);
    std::vector<QRectF> rects;
    rects.reserve(std::size_t(lines.size()));
    // Font metrics need the application object. Without it each line counts as a square of the
    // font size, with no inset for a pill, and textBox() adds no padding either.
    if (qGuiApp == nullptr) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            rects.emplace_back(a.start + QPointF(0, double(i) * a.fontSize),
                               QSizeF(a.fontSize, a.fontSize));
        }
        return rects;
    }
    const QFontMetricsF metrics(textFont(a));
    // At font size 20 the padding is 7, so a pill's text starts 7 to the right and 3.5 down.
    const QPointF origin =
        a.pill ? a.start + QPointF(pillPadding(a.fontSize), pillPadding(a.fontSize) / 2) : a.start;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // An empty line still takes its height (and a blank's width, so an empty mark can be
        // clicked).
        const QString line = lines[i].isEmpty() ? QStringLiteral(" ") : lines[i];
        // The huge rectangle is only room to measure in; the result keeps its size and gets its
        // real place on the next line.
        QRectF rect =
            metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, line);
        rect.moveTopLeft(origin + QPointF(0, double(i) * metrics.lineSpacing()));
        rects.push_back(rect);
    }
    return rects;
}

QRectF AnnotationShapes::textBox(const Annotation& a) {
    const std::vector<QRectF> lines = textLineRects(a);
    QRectF box(lines.front().topLeft(), QSizeF(0, 0));
    for (const QRectF& line : lines) {
        box = box.united(line);
    }
    if (qGuiApp == nullptr) {
        return box;
    }
    // The lines' union gives the widest line and the full height. The pill's padding matches the
    // inset in textLineRects(): at font size 20, text of 100 by 24 fills 114 by 31, starting at
    // the annotation's start.
    box.moveTopLeft(a.start);
    if (a.pill) {
        const double pad = pillPadding(a.fontSize);
        box.setWidth(box.width() + 2 * pad);
        box.setHeight(box.height() + pad);
    }
    return box;
}

QRectF AnnotationShapes::bounds(const Annotation& a) {
    switch (a.kind) {
        case Kind::arrow:
        case Kind::line: {
            // An arrow grows by its whole head length on every side, more than the head needs, so
            // the box holds in whatever direction it points.
            const double grow =
                a.kind == Kind::arrow ? std::max(a.width, arrowHeadLength(a.width)) : a.width;
            return QRectF(a.start, a.end).normalized().adjusted(-grow, -grow, grow, grow);
        }
        case Kind::rectangle:
        case Kind::ellipse: {
            // An outline reaches half its width beyond the box, while a filled shape ends at it.
            const double grow = a.filled ? 0 : a.width / 2;
            return a.box().adjusted(-grow, -grow, grow, grow);
        }
        case Kind::pen:
        case Kind::highlighter: {
            const double grow =
                (a.kind == Kind::highlighter ? highlighterWidth(a.width) : a.width) / 2;
            return strokePath(a).boundingRect().adjusted(-grow, -grow, grow, grow);
        }
        case Kind::text:
            return textBox(a);
        case Kind::step: {
            const double r = stepRadius(a.width);
            return QRectF(a.start - QPointF(r, r), QSizeF(2 * r, 2 * r));
        }
        case Kind::pixelate:
        case Kind::blur:
        case Kind::redact:
            return a.box();
    }
    return {};
}

bool AnnotationShapes::hits(const Annotation& a, QPointF point, double slop) {
    QPainterPathStroker stroker;
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    switch (a.kind) {
        case Kind::arrow:
        case Kind::line: {
            QPainterPath path(a.start);
            path.lineTo(a.end);
            // The slop counts on both sides: width 4 with slop 3 makes a band of 10, reaching 5
            // from the line. The head is tested without slop.
            stroker.setWidth(a.width + 2 * slop);
            return stroker.createStroke(path).contains(point) ||
                   (a.kind == Kind::arrow && arrowHead(a).containsPoint(point, Qt::OddEvenFill));
        }
        case Kind::pen:
        case Kind::highlighter:
            stroker.setWidth((a.kind == Kind::highlighter ? highlighterWidth(a.width) : a.width) +
                             2 * slop);
            return stroker.createStroke(strokePath(a)).contains(point);
        case Kind::rectangle:
        case Kind::ellipse: {
            QPainterPath shape;
            if (a.kind == Kind::ellipse) {
                shape.addEllipse(a.box());
            } else {
                shape.addRoundedRect(a.box(), a.cornerRadius, a.cornerRadius);
            }
            // A filled shape is hit anywhere inside, without slop. An unfilled one is hit only
            // near its outline, so a point in its middle misses.
            if (a.filled) {
                return shape.contains(point);
            }
            stroker.setWidth(a.width + 2 * slop);
            return stroker.createStroke(shape).contains(point);
        }
        case Kind::step: {
            const double r = stepRadius(a.width) + slop;
            // Measured from the centre, so the corners of the square that bounds() returns do not
            // count.
            return QLineF(a.start, point).length() <= r;
        }
        case Kind::text:
        case Kind::pixelate:
        case Kind::blur:
        case Kind::redact:
            return bounds(a).adjusted(-slop, -slop, slop, slop).contains(point);
    }
    return false;
}

QPointF AnnotationShapes::constrainedAngle(QPointF from, QPointF to) {
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    if (length <= 0) {
        return to;
    }
    // The angle snaps to the nearest 45 degrees and the length stays: (10, 6) from the origin lies
    // at about 31 degrees and becomes about (8.25, 8.25).
    const double step = M_PI / 4;
    const double angle = std::round(std::atan2(d.y(), d.x()) / step) * step;
    return from + QPointF(std::cos(angle), std::sin(angle)) * length;
}

QPointF AnnotationShapes::constrainedSquare(QPointF from, QPointF to) {
    const QPointF d = to - from;
    // The longer side wins and each axis keeps its direction: an offset of (10, -4) becomes (10,
    // -10). An offset of zero counts as positive.
    const double side = std::max(std::abs(d.x()), std::abs(d.y()));
    return from + QPointF(d.x() < 0 ? -side : side, d.y() < 0 ? -side : side);
}

}  // namespace tavelo::styling
