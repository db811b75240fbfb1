/*
 * Works out crop rectangles from pointer positions, holding no state: each function takes a
 * rectangle and the limits and returns a new value. A drag starts with partAt, which names the
 * grabbed part, and dragged then turns that part and the pointer's travel into a rectangle.
 * Corners and new rectangles go through fromAnchor, edges under a locked ratio through
 * edgeWithRatio, and free edges are set directly. withRatio reshapes a rectangle when the ratio
 * changes, and toPixels rounds the result at the end.
 */
#include "editor/crop/CropFrame.h"

#include <algorithm>
#include <cmath>

namespace tavelo::editor {

namespace {

bool near(double a, double b, double reach) {
    return std::abs(a - b) <= reach;
}

// A rectangle of `ratio` with one corner at `anchor`, reaching towards `towards` as far as the
// farther of the two directions asks, then shrunk (keeping the anchor) to fit `bounds`.
QRectF fromAnchor(QPointF anchor, QPointF towards, double ratio, const QRectF& bounds) {
    // A pointer level with the anchor counts as right and down, so even a drag of no length has a
    // direction to grow in.
    const double sx = towards.x() >= anchor.x() ? 1 : -1;
    const double sy = towards.y() >= anchor.y() ? 1 : -1;
    double w = std::abs(towards.x() - anchor.x());
    double h = std::abs(towards.y() - anchor.y());
    if (ratio > 0) {
        // Height asks for width through the ratio and the larger wish wins: at ratio 2, a pull of
        // 100 by 80 gives max(100, 160) = 160 wide and 80 high.
        w = std::max(w, h * ratio);
        h = w / ratio;
    }
    const double roomX = sx > 0 ? bounds.right() - anchor.x() : anchor.x() - bounds.left();
    const double roomY = sy > 0 ? bounds.bottom() - anchor.y() : anchor.y() - bounds.top();
    if (ratio > 0) {
        // One factor for both sides keeps the ratio; 1e-9 avoids dividing by zero when the pointer
        // is on the anchor.
        const double shrink = std::min({1.0, roomX / std::max(w, 1e-9), roomY / std::max(h, 1e-9)});
        w *= shrink;
        h *= shrink;
        // The smallest width at which both sides reach kMinSide: at ratio 2 it is 16, giving a
        // height of 8; at ratio 0.5 it is 8, giving a height of 16.
        const double least = std::max(CropFrame::kMinSide, CropFrame::kMinSide * ratio);
        if (w < least) {
            w = std::min(least, roomX);
            h = w / ratio;
        }
    } else {
        // The lower limit drops to the room when less than kMinSide is left, because std::clamp
        // needs its low bound not above its high one.
        w = std::clamp(w, std::min(CropFrame::kMinSide, roomX), roomX);
        h = std::clamp(h, std::min(CropFrame::kMinSide, roomY), roomY);
    }
    // Pulling left or up gives a negative width or height, which normalized() turns into a proper
    // rectangle.
    return QRectF(anchor, QPointF(anchor.x() + sx * w, anchor.y() + sy * h)).normalized();
}

// An edge dragged with a locked ratio: the other side follows, centred on the start's middle.
QRectF edgeWithRatio(const QRectF& start, CropFrame::Part part, QPointF to, double ratio,
                     const QRectF& bounds) {
    using Part = CropFrame::Part;
    const bool horizontal = part == Part::left || part == Part::right;
    double size = 0;
    double anchor = 0;
    double room = 0;
    double cross = 0;
    if (horizontal) {
        anchor = part == Part::left ? start.right() : start.left();
        size = part == Part::left ? anchor - to.x() : to.x() - anchor;
        room = part == Part::left ? anchor - bounds.left() : bounds.right() - anchor;
        // The height grows equally both ways from the middle, so the nearer of the top and bottom
        // limits decides: 100 pixels away allows a height of 200, hence a width of 200 * ratio.
        cross = std::min(start.center().y() - bounds.top(), bounds.bottom() - start.center().y());
        size = std::min({std::max(size, CropFrame::kMinSide), room, 2 * cross * ratio});
        const double h = size / ratio;
        const double x = part == Part::left ? anchor - size : anchor;
        return QRectF(x, start.center().y() - h / 2, size, h);
    }
    anchor = part == Part::top ? start.bottom() : start.top();
    size = part == Part::top ? anchor - to.y() : to.y() - anchor;
    room = part == Part::top ? anchor - bounds.top() : bounds.bottom() - anchor;
    cross = std::min(start.center().x() - bounds.left(), bounds.right() - start.center().x());
    size = std::min({std::max(size, CropFrame::kMinSide), room, 2 * cross / ratio});
    const double w = size * ratio;
    const double y = part == Part::top ? anchor - size : anchor;
    return QRectF(start.center().x() - w / 2, y, w, size);
}

}  // namespace

CropFrame::Part CropFrame::partAt(const QRectF& rect, QPointF p, double reach) {
    const bool inX = p.x() >= rect.left() - reach && p.x() <= rect.right() + reach;
    const bool inY = p.y() >= rect.top() - reach && p.y() <= rect.bottom() + reach;
    if (!inX || !inY) {
        return Part::outside;
    }
    // Left is tested before right and top before bottom, so on a rectangle so small that both
    // edges are within reach, the left or top one is grabbed.
    const bool l = near(p.x(), rect.left(), reach);
    const bool r = !l && near(p.x(), rect.right(), reach);
    const bool t = near(p.y(), rect.top(), reach);
    const bool b = !t && near(p.y(), rect.bottom(), reach);
    if (t) {
        return l ? Part::topLeft : (r ? Part::topRight : Part::top);
    }
    if (b) {
        return l ? Part::bottomLeft : (r ? Part::bottomRight : Part::bottom);
    }
    if (l) {
        return Part::left;
    }
    if (r) {
        return Part::right;
    }
    return rect.contains(p) ? Part::inside : Part::outside;
}

QRectF CropFrame::dragged(const QRectF& start, Part part, QPointF from, QPointF to, double ratio,
                          const QRectF& bounds) {
    // The pointer may leave the screenshot during a drag; resizing then stops at the border.
    const QPointF clamped(std::clamp(to.x(), bounds.left(), bounds.right()),
                          std::clamp(to.y(), bounds.top(), bounds.bottom()));
    switch (part) {
        case Part::outside:
            return fromAnchor(QPointF(std::clamp(from.x(), bounds.left(), bounds.right()),
                                      std::clamp(from.y(), bounds.top(), bounds.bottom())),
                              clamped, ratio, bounds);
        case Part::inside: {
            // Uses the raw pointer, since the clamps below limit the position itself and keep the
            // size. The start must fit within the bounds for those clamps to be valid.
            const QPointF d = to - from;
            const double x =
                std::clamp(start.x() + d.x(), bounds.left(), bounds.right() - start.width());
            const double y =
                std::clamp(start.y() + d.y(), bounds.top(), bounds.bottom() - start.height());
            return QRectF(x, y, start.width(), start.height());
        }
        case Part::topLeft:
            // The corner opposite the grabbed one stays fixed and serves as the anchor.
            return fromAnchor(start.bottomRight(), clamped, ratio, bounds);
        case Part::topRight:
            return fromAnchor(start.bottomLeft(), clamped, ratio, bounds);
        case Part::bottomLeft:
            return fromAnchor(start.topRight(), clamped, ratio, bounds);
        case Part::bottomRight:
            return fromAnchor(start.topLeft(), clamped, ratio, bounds);
        default:
            break;
    }
    if (ratio > 0) {
        return edgeWithRatio(start, part, clamped, ratio, bounds);
    }
    QRectF r = start;
    switch (part) {
        case Part::left:
            // Stops kMinSide short of the opposite edge instead of crossing it: with the right
            // edge at 100, a pointer at 97 puts the left edge at 92.
            r.setLeft(std::min(clamped.x(), start.right() - kMinSide));
            break;
        case Part::right:
            r.setRight(std::max(clamped.x(), start.left() + kMinSide));
            break;
        case Part::top:
            r.setTop(std::min(clamped.y(), start.bottom() - kMinSide));
            break;
        case Part::bottom:
            r.setBottom(std::max(clamped.y(), start.top() + kMinSide));
            break;
        default:
            break;
    }
    return r & bounds;
}

QRectF CropFrame::withRatio(const QRectF& rect, double ratio, const QRectF& bounds) {
    if (ratio <= 0) {
        return rect;
    }
    // As large as the current area allows, then within the screenshot around the same middle.
    double w = std::sqrt(rect.width() * rect.height() * ratio);
    // The width above keeps the area unchanged: 400 by 100 at ratio 1 becomes sqrt(40000) = 200 by
    // 200. If the bounds are only 150 high, fit is 0.75 and both sides become 150.
    double h = w / ratio;
    const double fit = std::min({1.0, bounds.width() / w, bounds.height() / h});
    w *= fit;
    h *= fit;
    const double x = std::clamp(rect.center().x() - w / 2, bounds.left(), bounds.right() - w);
    const double y = std::clamp(rect.center().y() - h / 2, bounds.top(), bounds.bottom() - h);
    return QRectF(x, y, w, h);
}

QRect CropFrame::toPixels(const QRectF& rect, const QRect& bounds) {
    const int left = int(std::lround(rect.left()));
    const int top = int(std::lround(rect.top()));
    const int right = int(std::lround(rect.right()));
    const int bottom = int(std::lround(rect.bottom()));
    // Edges are rounded rather than the size, so each lands on its nearest pixel: 10.4 to 20.6
    // becomes 10 to 21, 11 wide. A side that rounds to nothing becomes 1 before the cut to the
    // bounds.
    return QRect(left, top, std::max(1, right - left), std::max(1, bottom - top)) & bounds;
}

}  // namespace tavelo::editor
