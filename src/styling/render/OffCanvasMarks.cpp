#include "styling/render/OffCanvasMarks.h"

#include "styling/annotations/AnnotationShapes.h"
#include "styling/render/CanvasGeometry.h"

namespace tavelo::styling {

int OffCanvasMarks::count(const StyleSettings& settings) {
    if (settings.annotations.empty() || settings.screenshot.isNull()) {
        return 0;
    }
    const CanvasGeometry g = CanvasGeometry::of(settings);
    // The canvas in the (shown) screenshot's pixels, which the settings' marks are in.
    const QRectF canvas(QPointF(-g.screenshot.x(), -g.screenshot.y()), QSizeF(g.canvas));
    int outside = 0;
    for (const Annotation& a : settings.annotations) {
        if (!AnnotationShapes::bounds(a).intersects(canvas)) {
            ++outside;
        }
    }
    return outside;
}

}  // namespace tavelo::styling
