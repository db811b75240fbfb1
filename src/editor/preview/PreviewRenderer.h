#pragma once

#include <QImage>
#include <QSize>

#include "styling/Styling.h"

namespace tavelo::styling {
class StyleModel;
}

namespace tavelo::editor {

// Renders the styled image at the size the editor shows it, so a change of the style repaints
// at once even for a 5K screenshot: the screenshot is scaled down once per preview size and
// every length of the style is scaled with it. Exports never come from here; they render the
// full-size image.
class PreviewRenderer {
public:
    // The scale that fits a canvas of `canvas` pixels into `available` pixels, keeping its
    // aspect; never above 1, since the full-size image is the sharpest there is.
    static double fitScale(QSize canvas, QSize available);

    // The style with its screenshot replaced by `scaledScreenshot` and every length scaled by the
    // same factor as the screenshot (taken from the widths).
    static styling::StyleSettings scaled(const styling::StyleSettings& full,
                                         const QImage& scaledScreenshot);

    // The styled image of `model`, fitted into `available` pixels.
    QImage render(const styling::StyleModel& model, QSize available);

    // The full-size canvas of the model's present style, and the screenshot's place on it.
    static styling::CanvasGeometry fullGeometry(const styling::StyleModel& model);
    static QSize fullCanvasSize(const styling::StyleModel& model);

private:
    const QImage& screenshotAt(const QImage& full, QSize size);
    // The full-size screenshot with the redaction boxes, which pixelated regions read.
    const QImage& redactedSource(const styling::StyleSettings& full);

    qint64 sourceKey_ = 0;
    QImage scaledScreenshot_;
    qint64 redactedKey_ = 0;
    std::vector<QRect> redactedBoxes_;
    styling::Color redactedColor_;
    QImage redacted_;
};

}  // namespace tavelo::editor
