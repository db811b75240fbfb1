#include "styling/CanvasGeometry.h"

#include <algorithm>
#include <cmath>

#include "styling/StyleSettings.h"

namespace tavelo::styling {

namespace {

int wholePixels(double v) {
    if (!std::isfinite(v)) {
        return 0;
    }
    return static_cast<int>(std::clamp(std::round(v), -1e9, 1e9));
}

}  // namespace

CanvasGeometry CanvasGeometry::of(const StyleSettings& settings) {
    return of(settings.screenshot.size(), settings.padding, settings.verticalPadding,
              settings.insetWidth);
}

CanvasGeometry CanvasGeometry::of(QSize screenshotSize, double padding, double verticalPadding,
                                  double insetWidth) {
    const double w = screenshotSize.width();
    const double h = screenshotSize.height();
    CanvasGeometry g;
    g.canvas = QSize(wholePixels(w + 2 * insetWidth + 2 * padding),
                     wholePixels(h + 2 * insetWidth + 2 * verticalPadding));
    g.screenshot =
        QRect(wholePixels(padding + insetWidth), wholePixels(verticalPadding + insetWidth),
              screenshotSize.width(), screenshotSize.height());
    g.insetFrame = QRectF(g.screenshot).adjusted(-insetWidth, -insetWidth, insetWidth, insetWidth);
    return g;
}

WatermarkMetrics WatermarkMetrics::forScreenshot(QSize screenshotSize) {
    const double s = std::min(screenshotSize.width(), screenshotSize.height());
    return {std::max(0.085 * s, 20.0), std::max(0.034 * s, 10.0), std::max(0.012 * s, 2.5),
            std::max(0.018 * s, 4.0)};
}

}  // namespace tavelo::styling
