#pragma once

#include <vector>

#include <QImage>
#include <QPainterPath>
#include <QRectF>

#include "styling/annotations/Annotation.h"

class QPainter;

namespace tavelo::styling {

// Draws annotations onto the screenshot layer: the one drawing of them that exports, the
// command line and the preview all use. The layer may be the full-size screenshot or a scaled
// copy of it (the preview); positions are scaled from the full size to the layer's.
class AnnotationRenderer {
public:
    struct Sources {
        // The screenshot as the layer shows it before any annotation (the scaled copy for a
        // preview); blur regions read it.
        const QImage& layer;
        // The full-size screenshot; pixelated regions read it, so their blocks are the same
        // at every preview size. Its size defines the annotation coordinates.
        const QImage& full;
    };

    // Draws `items` in order over `layer`. Regions read the screenshot as it is without
    // annotations, so a blur over an arrow hides the screenshot under it, not the arrow.
    static void draw(QImage& layer, const Sources& sources, const std::vector<Annotation>& items);

    // Draws what of `items` lies beyond the screenshot onto the canvas around it, so a mark may
    // start, end or sit on the margin. `shot` is the screenshot's place on `canvas` (its size
    // against `fullSize` sets the scale, as the layer's does in draw()); nothing is drawn where
    // `card` lies, which draw() has covered on the screenshot layer. Region marks act on the
    // screenshot only: on the margin they do nothing.
    static void drawAround(QImage& canvas, const QRectF& shot, QSize fullSize,
                           const QPainterPath& card, const std::vector<Annotation>& items);

    // The default size of a pixelated region's blocks and a blurred region's deviation, in
    // screenshot pixels.
    static constexpr double pixelBlock = 14;
    static constexpr double blurSigma = 12;
};

}  // namespace tavelo::styling
