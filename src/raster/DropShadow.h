#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QRegion>

#include "raster/Rgba.h"

namespace tavelo::raster {

// The shadow that a filled rounded rectangle casts: the shape's anti-aliased coverage, blurred by
// a Gaussian of standard deviation `sigma` pixels, tinted with `color` (its alpha scales the
// coverage) and composited source-over onto `dst` (Format_ARGB32_Premultiplied). `shape` is in
// dst pixel coordinates (top-left origin) and already includes the shadow's offset; `radius` is
// the corner radius, clamped to half the shorter side. Only pixels inside `area` (clipped to dst)
// and outside `covered` are touched. sigma <= 0 casts a hard-edged shadow.
struct RoundedRectShadow {
    QRectF shape;
    double radius = 0;
    double sigma = 0;
    Rgba color{0, 0, 0, 0.5f};
    // Pixels the caller paints over opaquely straight afterwards (the inside of an opaque card).
    // They are left untouched, which spares the bulk of the work: compositing a shadow's flat
    // inside reads and writes as many bytes as the card itself. One call with `covered` costs
    // less than one call per rectangle around it, as the corners are worked out once. Empty:
    // composite everywhere.
    QRegion covered{};
};

// Far beyond any blur the editor offers (a shadow blur of 1,000 is this deviation); bounds the
// working memory a bad value could ask for.
inline constexpr double kMaxShadowSigma = 500.0;
// Keeps pixel arithmetic comfortably inside int and the rasteriser's fixed-point range.
inline constexpr double kMaxShadowCoordinate = 1 << 22;

// The Gaussian is sampled at whole-pixel offsets out to ceil(3 * sigma) and normalised, so a
// pixel whose window lies inside the shape gets exactly `color`. Returns false, drawing nothing,
// when dst is not Format_ARGB32_Premultiplied, a parameter is not finite, the shape reaches
// beyond ±kMaxShadowCoordinate or sigma exceeds kMaxShadowSigma. An empty shape casts nothing and
// counts as success.
//
// Cost: the blurred coverage of a rectangle is the product of two 1-D profiles, so only the four
// corner patches need 2-D work; rows are composited as runs of constant opacity wherever the
// profile across is flat.
bool drawRoundedRectShadow(QImage& dst, const QRect& area, const RoundedRectShadow& shadow);

// The plain path: rasterise the shape with QPainter into a coverage mask, blur it with a full
// separable Gaussian, composite one pixel at a time. Same results as above to within 1 step per
// channel in practice; the tests hold them within 2.
bool drawRoundedRectShadowReference(QImage& dst, const QRect& area,
                                    const RoundedRectShadow& shadow);

}  // namespace tavelo::raster
