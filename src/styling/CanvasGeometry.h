#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include "styling/CanvasAlignment.h"

namespace tavelo::styling {

struct StyleSettings;

// Where everything sits on the styled canvas, in pixels with a top-left origin. The canvas size
// is rounded to whole pixels and the screenshot lands on a whole-pixel origin, so it is copied
// 1:1 and never resampled.
struct CanvasGeometry {
    // The canvas's shape and the screenshot's place in it (see StyleSettings).
    struct Placement {
        QSizeF aspect;
        CanvasAlignment alignment = CanvasAlignment::center;
        QPointF offset;
    };

    QSize canvas;
    QRect screenshot;
    QRectF insetFrame;  // the screenshot grown by the inset width on every side
    // The size of the finished image: the canvas, or the fixed output size it is scaled to.
    QSize output;

    static CanvasGeometry of(const StyleSettings& settings);
    static CanvasGeometry of(QSize screenshotSize, double padding, double verticalPadding,
                             double insetWidth);
    static CanvasGeometry of(QSize screenshotSize, double padding, double verticalPadding,
                             double insetWidth, const Placement& placement);

    // The shape the canvas takes: the fixed output size's (so the one scaling never stretches),
    // else its own, else none (Auto).
    static QSizeF shapeOf(const StyleSettings& settings);

    // The screenshot's rectangle in the finished image's pixels.
    QRect screenshotInOutput() const;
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
