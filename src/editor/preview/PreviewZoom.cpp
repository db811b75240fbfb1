/*
 * Works out the scale and place of a canvas from a View passed to each call, keeping only a mode
 * flag, a scale and an origin. While fitting_ is set, both answers come from the view, and scale_
 * and origin_ are ignored. The stepping and factor methods lead to zoomTo() or fit(), and zoomed
 * positions go through keptInView(), so they stay within bounds even after the view is resized.
 */
#include "editor/preview/PreviewZoom.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavelo::editor {

namespace {

// Must stay in ascending order: stepIn() takes the first larger entry from the front, stepOut()
// the first smaller one from the back.
constexpr std::array kSteps{0.05, 0.1, 0.125, 0.25, 1.0 / 3, 0.5, 2.0 / 3, 1.0,
                            1.5,  2.0, 3.0,   4.0,  6.0,     8.0, 12.0,    16.0};

}  // namespace

double PreviewZoom::fittingScale(const View& view) {
    if (view.canvas.isEmpty() || view.fitted.isEmpty()) {
        return 1;
    }
    // Points times ratio gives device pixels: 1000 points at ratio 2 for a 4000-pixel canvas is a
    // scale of 0.5.
    return view.fitted.width() * view.ratio / view.canvas.width();
}

double PreviewZoom::shownScale(const View& view) const {
    return fitting_ ? fittingScale(view) : scale_;
}

QRectF PreviewZoom::keptInView(const View& view, QRectF rect) {
    const auto axis = [](double start, double length, double room) {
        if (length <= room - 2 * edgeRoom) {
            return (room - length) / 2;
        }
        // With room 800 and length 1000 the start may run from -215 to 15. The test above ensures
        // that the lower bound is below the upper one, as std::clamp requires.
        return std::clamp(start, room - edgeRoom - length, edgeRoom);
    };
    // On whole points, so a scale of whole device pixels per canvas pixel maps every pixel
    // exactly.
    rect.moveTo(std::round(axis(rect.x(), rect.width(), view.size.width())),
                std::round(axis(rect.y(), rect.height(), view.size.height())));
    return rect;
}

QRectF PreviewZoom::imageRect(const View& view) const {
    if (fitting_ || view.canvas.isEmpty()) {
        return view.fitted;
    }
    return keptInView(view, QRectF(origin_, QSizeF(view.canvas) * scale_ / view.ratio));
}

void PreviewZoom::zoomTo(const View& view, double scale, QPointF anchor) {
    if (view.canvas.isEmpty() || !std::isfinite(scale)) {
        return;
    }
    const QRectF before = imageRect(view);
    const double from = shownScale(view);
    const double to = std::min(scale, maximumScale);
    // Below the fitting scale is fitting; a small canvas, which fitting enlarges, may still be
    // shown at 100 %.
    const double fitting = fittingScale(view);
    // With a fitting scale of 0.4, asking for 0.4 or less fits. With a fitting scale of 2, 1.0 is
    // still shown as asked but 0.8 fits. The small tolerances absorb rounding errors.
    if (before.isEmpty() || to < std::min(fitting, 1.0) * 0.9999 ||
        (to <= fitting * 1.0001 && to < 1 - 1e-9)) {
        fit();
        return;
    }
    // The canvas point under the anchor stays under it.
    origin_ = anchor - (anchor - before.topLeft()) * (to / from);
    fitting_ = false;
    scale_ = to;
    // Must follow the two assignments above, which imageRect() reads. It stores the bounded
    // position, so near an edge the anchor's point may shift.
    origin_ = imageRect(view).topLeft();
}

void PreviewZoom::zoomBy(const View& view, double factor, QPointF anchor) {
    zoomTo(view, shownScale(view) * factor, anchor);
}

void PreviewZoom::stepIn(const View& view) {
    const double now = shownScale(view);
    // The 1 % margin skips a step that would hardly show: from 0.996 the next one is 1.5, not 1.0.
    const auto next =
        std::find_if(kSteps.begin(), kSteps.end(), [&](double s) { return s > now * 1.01; });
    zoomTo(view, next == kSteps.end() ? maximumScale : *next,
           QPointF(view.size.width() / 2, view.size.height() / 2));
}

void PreviewZoom::stepOut(const View& view) {
    const double now = shownScale(view);
    const auto next =
        std::find_if(kSteps.rbegin(), kSteps.rend(), [&](double s) { return s < now / 1.01; });
    if (next == kSteps.rend()) {
        fit();
        return;
    }
    zoomTo(view, *next, QPointF(view.size.width() / 2, view.size.height() / 2));
}

void PreviewZoom::panBy(const View& view, QPointF delta) {
    if (fitting_) {
        return;
    }
    // Starts from where the canvas shows now, which can differ from origin_ once the view has been
    // resized.
    origin_ = keptInView(view, imageRect(view).translated(delta)).topLeft();
}

}  // namespace tavelo::editor
