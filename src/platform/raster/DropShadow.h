#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>

#include "platform/raster/Rgba.h"

namespace tavelo::platform::raster {

// The shadow that a filled rounded rectangle casts: the shape's anti-aliased coverage, blurred by
// a Gaussian of standard deviation `sigma` pixels, tinted with `color` (its alpha scales the
// coverage) and composited source-over onto `dst` (Format_ARGB32_Premultiplied). `shape` is in
// dst pixel coordinates (top-left origin) and already includes the shadow's offset; `radius` is
// the corner radius, clamped to half the shorter side. Only pixels inside `area` (clipped to dst)
// are touched. sigma <= 0 casts a hard-edged shadow.
struct RoundedRectShadow {
    QRectF shape;
    double radius = 0;
    double sigma = 0;
    Rgba color{0, 0, 0, 0.5f};
};

void drawRoundedRectShadow(QImage& dst, const QRect& area, const RoundedRectShadow& shadow);

// The plain path: rasterise the shape with QPainter into a coverage mask, blur it with a full
// separable Gaussian, composite one pixel at a time.
void drawRoundedRectShadowReference(QImage& dst, const QRect& area,
                                    const RoundedRectShadow& shadow);

}  // namespace tavelo::platform::raster
