#pragma once

#include <QPointF>
#include <QRectF>

namespace tavelo::editor {

// The geometry of cropping: which part of the crop rectangle a pointer grabs, and where a drag
// takes it. Everything is in the screenshot's pixels; the rectangle always stays within the
// screenshot, at least kMinSide on each side, and, when a ratio (width over height) is locked,
// of that ratio.
class CropFrame {
public:
    static constexpr double kMinSide = 8;

    enum class Part {
        outside,  // a drag draws a new rectangle
        inside,   // a drag moves it
        left,
        right,
        top,
        bottom,
        topLeft,
        topRight,
        bottomLeft,
        bottomRight,
    };

    // The part under `point`; edges and corners are grabbed within `reach` of them.
    static Part partAt(const QRectF& rect, QPointF point, double reach);

    // The rectangle after dragging `part` of `start` from `from` to `to`. `ratio` is 0 when free.
    static QRectF dragged(const QRectF& start, Part part, QPointF from, QPointF to, double ratio,
                          const QRectF& bounds);

    // The largest rectangle of `ratio` centred where `rect` is and within `bounds`; `rect` itself
    // when the ratio is 0.
    static QRectF withRatio(const QRectF& rect, double ratio, const QRectF& bounds);

    // Whole pixels, within bounds.
    static QRect toPixels(const QRectF& rect, const QRect& bounds);
};

}  // namespace tavelo::editor
