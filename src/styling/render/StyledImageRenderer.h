#pragma once

#include <QImage>

#include "styling/model/StyleSettings.h"

namespace tavelo::styling {

// Turns a screenshot and its style into the styled image: the screenshot on a larger canvas over
// a linear gradient, a mesh gradient or a blurred stretched copy of itself, on a rounded white
// card with a drop shadow or inside a coloured inset frame, and optionally with the watermark
// label; scaled once at the end when the style fixes the output size. Keeps no state between
// renderings.
class StyledImageRenderer {
public:
    // The fast path: work that later drawing would cover completely is skipped, and the pixel
    // kernels are the optimised ones. Returns a null image when the canvas cannot be allocated
    // or would be empty.
    static QImage render(const StyleSettings& settings);

    // The plain path: every step drawn in order over the whole canvas with the reference
    // kernels. Slow; it exists to check the fast path against.
    static QImage renderReference(const StyleSettings& settings);

private:
    // The two paths at the canvas's own size, before any scaling to a fixed output size.
    static QImage renderCanvas(const StyleSettings& settings);
    static QImage renderCanvasReference(const StyleSettings& settings);
};

}  // namespace tavelo::styling
