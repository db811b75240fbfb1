#pragma once

#include <vector>

#include <QJsonObject>
#include <QPointF>
#include <QRectF>
#include <QString>

#include "styling/annotations/AnnotationFields.h"
#include "styling/presets/Color.h"

namespace tavelo::styling {

// One mark drawn over the screenshot or the canvas around it. Every position is in the
// screenshot's own pixels (top-left origin, the original screenshot before any crop), and may lie
// outside it: a mark is tied to the screenshot, on it or on the margin beside it. So a change of
// the margins, the shape, the alignment or the output size moves the screenshot and its marks
// together: a mark on the margin keeps its distance from the screenshot and never lands on its
// content, and a preview at another size draws every mark in the same place. A crop shows another
// part of the screenshot; marks stay with the content they were drawn on, and those on a part
// cropped away show on the margin where that part would be (or beyond the canvas, which the
// editor points out) rather than vanish. Marks are drawn whole over the canvas; the region kinds
// act on the screenshot's pixels only and do nothing on the margin.
struct Annotation {
    enum class Kind {
        arrow,
        line,
        rectangle,
        ellipse,
        pen,
        highlighter,
        text,
        step,
        pixelate,
        blur,
        redact,
    };

    Kind kind = Kind::arrow;
    // Arrow and line: from start to end (the head at end). Boxes (rectangle, ellipse, the three
    // region kinds): two opposite corners in any order. Text: the top-left corner of its box.
    // Step badge: its centre.
    QPointF start;
    QPointF end;
    // The path of a pen or highlighter stroke.
    std::vector<QPointF> points;
    // What a document that leaves a field out gets.
    Color color = AnnotationFields::defaultColor;
    double width = AnnotationFields::width.documentDefault;
    bool filled = AnnotationFields::filled.documentDefault;
    double cornerRadius = AnnotationFields::cornerRadius.documentDefault;
    QString text;
    double fontSize = AnnotationFields::fontSize.documentDefault;
    bool bold = AnnotationFields::bold.documentDefault;
    bool pill = AnnotationFields::pill.documentDefault;
    int number = int(AnnotationFields::number.documentDefault);
    // Fields a newer Tavelo wrote and this one does not know, kept so a re-save returns them.
    QJsonObject unknownFields;

    // The rectangle of a box kind, corners ordered.
    QRectF box() const { return QRectF(start, end).normalized(); }
    bool isRegion() const {
        return kind == Kind::pixelate || kind == Kind::blur || kind == Kind::redact;
    }
    void translate(QPointF delta);

    friend bool operator==(const Annotation&, const Annotation&) = default;
};

}  // namespace tavelo::styling
