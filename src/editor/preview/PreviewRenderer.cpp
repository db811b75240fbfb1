/*
 * Renders a styled image small enough for the space it gets, by shrinking the screenshot and the
 * style's lengths by one factor before StyledImageRenderer runs. render() takes that factor from
 * the full-size canvas and uses the settings unchanged when no shrinking is needed. Two members
 * each hold a single cached image: the scaled screenshot, replaced when the source or size
 * changes, and the redacted full-size screenshot, replaced when the source, boxes or colour
 * change. The cache methods return references to these members, so a later call can change what a
 * reference shows.
 */
#include "editor/preview/PreviewRenderer.h"

#include <algorithm>
#include <cmath>

#include "styling/Styling.h"
#include "styling/redaction/RedactionBoxes.h"
#include "styling/render/RenderSource.h"

namespace tavelo::editor {

// The tighter side decides: a 2000 × 1000 canvas in 800 × 600 gives min(0.4, 0.6) = 0.4. An empty
// size gives 1.0, which avoids dividing by zero and makes render() use the full size.
double PreviewRenderer::fitScale(QSize canvas, QSize available) {
    if (canvas.isEmpty() || available.isEmpty()) {
        return 1.0;
    }
    const double scale = std::min(double(available.width()) / canvas.width(),
                                  double(available.height()) / canvas.height());
    return std::clamp(scale, 0.0, 1.0);
}

styling::StyleSettings PreviewRenderer::scaled(const styling::StyleSettings& full,
                                               const QImage& scaledScreenshot) {
    styling::StyleSettings s = full;
    // Without both images there is no factor to take, so the style comes back unscaled.
    if (full.screenshot.isNull() || scaledScreenshot.isNull()) {
        return s;
    }
    // Taken from the actual image rather than the requested scale, because its width was rounded:
    // 1001 pixels at 0.5 become 501, a factor of about 0.5005.
    const double f = double(scaledScreenshot.width()) / full.screenshot.width();
    s.screenshot = scaledScreenshot;
    s.renderScale = full.renderScale * f;
    s.padding *= f;
    s.verticalPadding *= f;
    s.insetWidth *= f;
    s.cornerRadius *= f;
    s.blurRadius *= f;
    s.backgroundImageBlur *= f;
    s.shadowBlur *= f;
    s.shadowOffset *= f;
    s.placementOffset *= f;
    // The preview is fitted to the window anyway: it keeps the fixed size's shape, not its scale.
    s.canvasAspect = styling::CanvasGeometry::shapeOf(full);
    s.outputSize = QSize();
    // Outward to whole pixels, so a scaled box still covers every pixel its text touches.
    const double fy = double(scaledScreenshot.height()) / full.screenshot.height();
    for (QRect& box : s.redactionBoxes) {
        // At a factor of 0.5, a box from x = 3 with width 5 spans 1.5 to 4 and becomes x = 1 with
        // width 3.
        box = QRectF(box.x() * f, box.y() * fy, box.width() * f, box.height() * fy).toAlignedRect();
    }
    if (!full.annotations.empty()) {
        // The annotations keep their full-size positions; pixelated regions read the full-size
        // screenshot, redacted as the export's is.
        const bool pixelates = std::any_of(
            full.annotations.begin(), full.annotations.end(),
            [](const auto& a) { return a.kind == styling::Annotation::Kind::pixelate; });
        // Pixelated regions take their colours from this image, so with the plain screenshot they
        // would draw on content the boxes cover. In the other cases the screenshot is shared
        // without a copy.
        s.annotationSource = pixelates && !full.redactionBoxes.empty()
                                 ? styling::drawRedactionBoxes(full.screenshot, full.redactionBoxes,
                                                               full.redactionColor)
                                 : full.screenshot;
    }
    return s;
}

styling::CanvasGeometry PreviewRenderer::fullGeometry(const styling::StyleModel& model) {
    return styling::CanvasGeometry::of(model.settings());
}

QSize PreviewRenderer::fullCanvasSize(const styling::StyleModel& model) {
    return fullGeometry(model).canvas;
}

const QImage& PreviewRenderer::screenshotAt(const QImage& full, QSize size) {
    // cacheKey() identifies the image's contents without comparing pixels. On the first call the
    // cached image is null, so the size differs from any real one and the cache is filled.
    if (sourceKey_ != full.cacheKey() || scaledScreenshot_.size() != size) {
        sourceKey_ = full.cacheKey();
        scaledScreenshot_ = size == full.size()
                                ? full
                                : styling::renderSourceFor(full.scaled(size, Qt::IgnoreAspectRatio,
                                                                       Qt::SmoothTransformation));
    }
    return scaledScreenshot_;
}

QImage PreviewRenderer::render(const styling::StyleModel& model, QSize available) {
    const styling::StyleSettings full = model.settings();
    const double f = fitScale(fullCanvasSize(model), available);
    // A factor of 1 means the canvas already fits, or that one of the sizes was empty.
    if (full.screenshot.isNull() || f >= 1.0) {
        return styling::StyledImageRenderer::render(full);
    }
    // At least one pixel per side, as a 3-pixel side at 0.1 would round to 0 and leave an empty
    // image.
    const QSize shotSize(std::max(1, int(std::lround(full.screenshot.width() * f))),
                         std::max(1, int(std::lround(full.screenshot.height() * f))));
    styling::StyleSettings small = scaled(full, screenshotAt(full.screenshot, shotSize));
    const bool pixelates =
        std::any_of(full.annotations.begin(), full.annotations.end(),
                    [](const auto& a) { return a.kind == styling::Annotation::Kind::pixelate; });
    if (pixelates && !full.redactionBoxes.empty()) {
        small.annotationSource = redactedSource(full);
    }
    return styling::StyledImageRenderer::render(small);
}

const QImage& PreviewRenderer::redactedSource(const styling::StyleSettings& full) {
    // Redacting the full-size screenshot costs a copy of it: once per change of the boxes, not
    // once per frame of a drag.
    if (redactedKey_ != full.screenshot.cacheKey() || redactedBoxes_ != full.redactionBoxes ||
        redactedColor_ != full.redactionColor) {
        redactedKey_ = full.screenshot.cacheKey();
        redactedBoxes_ = full.redactionBoxes;
        redactedColor_ = full.redactionColor;
        redacted_ =
            styling::drawRedactionBoxes(full.screenshot, full.redactionBoxes, full.redactionColor);
    }
    return redacted_;
}

}  // namespace tavelo::editor
