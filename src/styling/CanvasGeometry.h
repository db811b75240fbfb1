#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>

namespace tavelo::styling {

struct StyleSettings;

// Where everything sits on the styled canvas, in pixels with a top-left origin. The canvas size
// is rounded to whole pixels and the screenshot lands on a whole-pixel origin, so it is copied
// 1:1 and never resampled.
struct CanvasGeometry {
    QSize canvas;
    QRect screenshot;
    QRectF insetFrame;  // the screenshot grown by the inset width on every side

    static CanvasGeometry of(const StyleSettings& settings);
    static CanvasGeometry of(QSize screenshotSize, double padding, double verticalPadding,
                             double insetWidth);
};

// Sizes of the watermark label, all derived from the screenshot's shorter side.
struct WatermarkMetrics {
    double margin = 0;
    double fontSize = 0;
    double labelPadding = 0;
    double cornerRadius = 0;

    static WatermarkMetrics forScreenshot(QSize screenshotSize);

};

}  // namespace tavelo::styling
