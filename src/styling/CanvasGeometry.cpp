/*
 * Works out canvas size, screenshot position and inset frame from the screenshot's size, the
 * margins and an optional canvas shape. Both shorter overloads end in the one taking a Placement,
 * which does the arithmetic in doubles and rounds only as it stores the results. Positions stay in
 * canvas pixels even when a fixed output size is set; screenshotInOutput maps them to the finished
 * image.
 */
#include "styling/CanvasGeometry.h"

#include <algorithm>
#include <cmath>

#include "styling/StyleSettings.h"

namespace tavelo::styling {

namespace {

// Clamping comes before the cast because converting a double outside int's range is undefined;
// infinities and NaN become 0.
int wholePixels(double v) {
    if (!std::isfinite(v)) {
        return 0;
    }
    return static_cast<int>(std::clamp(std::round(v), -1e9, 1e9));
}

}  // namespace

CanvasGeometry CanvasGeometry::of(const StyleSettings& settings) {
    const Placement placement{shapeOf(settings), settings.alignment, settings.placementOffset};
    const bool fixedOutput = !settings.outputSize.isEmpty();
    CanvasGeometry g = of(settings.screenshot.size(), settings.padding, settings.verticalPadding,
                          settings.insetWidth, placement);
    // Only the output changes here; the canvas keeps its natural scale and merely shares the fixed
    // size's proportions.
    if (fixedOutput) {
        g.output = settings.outputSize;
    }
    return g;
}

CanvasGeometry CanvasGeometry::of(QSize screenshotSize, double padding, double verticalPadding,
                                  double insetWidth) {
    return of(screenshotSize, padding, verticalPadding, insetWidth, Placement());
}

CanvasGeometry CanvasGeometry::of(QSize screenshotSize, double padding, double verticalPadding,
                                  double insetWidth, const Placement& placement) {
    const double w = screenshotSize.width();
    const double h = screenshotSize.height();
    const double naturalWidth = w + 2 * insetWidth + 2 * padding;
    const double naturalHeight = h + 2 * insetWidth + 2 * verticalPadding;
    double width = naturalWidth;
    double height = naturalHeight;
    const double aw = placement.aspect.width();
    const double ah = placement.aspect.height();
    if (aw > 0 && ah > 0 && std::isfinite(aw / ah) && naturalWidth > 0 && naturalHeight > 0) {
        // Grow the shorter way only, so the margins (and the screenshot) always fit.
        const double ratio = aw / ah;
        // A natural 1000×500 with aspect 1:1 has 1000 >= 500 · 1, so the height grows to 1000; at
        // 4:1 the width grows to 2000 instead.
        if (width < height * ratio) {
            width = height * ratio;
        } else {
            height = width / ratio;
        }
    }
    // How much of the added room lies before the screenshot on each axis.
    double before[2] = {0.5, 0.5};
    // With 500 pixels of added height, top puts 0 of them above the screenshot, center 250 and
    // bottom 500. The other axis keeps its even split.
    switch (placement.alignment) {
        case CanvasAlignment::left:
            before[0] = 0;
            break;
        case CanvasAlignment::right:
            before[0] = 1;
            break;
        case CanvasAlignment::top:
            before[1] = 0;
            break;
        case CanvasAlignment::bottom:
            before[1] = 1;
            break;
        case CanvasAlignment::center:
            break;
    }
    CanvasGeometry g;
    g.canvas = QSize(wholePixels(width), wholePixels(height));
    g.output = g.canvas;
    // The offset is added after alignment and isn't clamped, so a large one can push the
    // screenshot past the canvas edge.
    const double x =
        padding + insetWidth + (width - naturalWidth) * before[0] + placement.offset.x();
    const double y =
        verticalPadding + insetWidth + (height - naturalHeight) * before[1] + placement.offset.y();
    g.screenshot =
        QRect(wholePixels(x), wholePixels(y), screenshotSize.width(), screenshotSize.height());
    // Built from the rounded rectangle, so the frame stays even around the screenshot; a
    // fractional inset width is kept.
    g.insetFrame = QRectF(g.screenshot).adjusted(-insetWidth, -insetWidth, insetWidth, insetWidth);
    return g;
}

QSizeF CanvasGeometry::shapeOf(const StyleSettings& settings) {
    return settings.outputSize.isEmpty() ? settings.canvasAspect : QSizeF(settings.outputSize);
}

// A 1600×1000 canvas with an 800×500 output halves everything: a screenshot at (100, 200) moves to
// (50, 100). Equal sizes skip the scaling, and an empty canvas would mean dividing by zero.
QRect CanvasGeometry::screenshotInOutput() const {
    if (output == canvas || canvas.isEmpty()) {
        return screenshot;
    }
    const double sx = double(output.width()) / canvas.width();
    const double sy = double(output.height()) / canvas.height();
    return QRectF(screenshot.x() * sx, screenshot.y() * sy, screenshot.width() * sx,
                  screenshot.height() * sy)
        .toRect();
}

// The minimums keep the label legible on small screenshots: a shorter side of 1000 gives 85, 34,
// 12 and 18, while at 200 all four minimums apply.
WatermarkMetrics WatermarkMetrics::forScreenshot(QSize screenshotSize) {
    const double s = std::min(screenshotSize.width(), screenshotSize.height());
    return {std::max(0.085 * s, 20.0), std::max(0.034 * s, 10.0), std::max(0.012 * s, 2.5),
            std::max(0.018 * s, 4.0)};
}

}  // namespace tavelo::styling
