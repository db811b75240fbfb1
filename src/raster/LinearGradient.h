#pragma once

#include <QImage>
#include <QRect>

#include "raster/Rgba.h"

namespace tavelo::raster {

// A two-stop linear gradient laid over a whole image.
//
// The angle is in degrees, counter-clockwise from the positive x axis with y pointing up: at 0
// `start` is on the left, at 90 it is at the bottom. Any finite angle is taken modulo 360. The
// axis runs through the image centre and its ends are placed so that the pure `start` and `end`
// colours fall on the two corners that lie furthest back and furthest ahead along the direction.
// Colour is constant across the axis and interpolates linearly (straight, then premultiplied)
// along it. Pixels are sampled at their centres:
//   d = (cos θ, −sin θ) in top-left coordinates,  L = w·|cos θ| + h·|sin θ|,
//   t = clamp(((x + 0.5, y + 0.5) − (w/2, h/2))·d / L + 0.5, 0, 1),
//   pixel = premultipliedPixel(start + (end − start)·t).
// Colour components are clamped to 0…1 first (NaN counts as 0).
//
// A dithered gradient takes floor(level + (T + 0.5) / 64) per premultiplied channel instead of
// the nearest level, with T = lineDitherThreshold(x) of DitherPattern.h when |cos θ| ≥ |sin θ|,
// else lineDitherThreshold(y): a slow gradient shows no steps, and the image still compresses
// nearly like the plain one (a vertical gradient stays one colour per row).
struct LinearGradient {
    Rgba start;
    Rgba end;
    double angleDegrees = 90;
    bool dithered = false;
};

// Fills `area` (clipped to the image) of `dst`, a Format_ARGB32_Premultiplied image whose full
// size is the gradient's extent. Pixels outside `area` are left untouched. A null image, another
// pixel format or a non-finite angle draws nothing. Within one level per channel of the
// reference.
void fillLinearGradient(QImage& dst, const QRect& area, const LinearGradient& gradient);

// The plain formula, one pixel at a time; the fast path must match it within a small tolerance.
void fillLinearGradientReference(QImage& dst, const QRect& area, const LinearGradient& gradient);

}  // namespace tavelo::raster
