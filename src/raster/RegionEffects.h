#pragma once

#include <QImage>
#include <QRect>

namespace tavelo::raster {

// The pixels that stand in for a pixelated or blurred region of a screenshot. Each reads only
// `source`, a 32-bit image (Format_RGB32 or Format_ARGB32_Premultiplied in practice; the four
// bytes of a pixel are treated alike), and returns an image of `area`'s size clipped to the
// source, in the source's format. An empty area, one outside the source, a source of another
// depth, a NaN block or sigma, or memory that cannot be had gives a null image.

// Each block of about `block` pixels square filled with the rounded mean of its pixels. The
// blocks divide the area evenly, round(length / block) of them (at least one) along each side
// with edges at round(length · i / count), so no thin leftover block keeps a pixel's own value.
// A block below 1 counts as 1.
QImage pixelatedRegion(const QImage& source, const QRect& area, double block);

// The plain path: every pixel looks up its block and averages it on its own. Equal to the fast
// path to the byte.
QImage pixelatedRegionReference(const QImage& source, const QRect& area, double block);

// Sigma is capped here; the blur reads 3·r pixels around the area, r ≈ sigma.
inline constexpr double kMaxRegionBlurSigma = 512.0;

// Three box blurs of radius r = max(1, round(sqrt(4·sigma² + 1) / 2)) (sigma <= 0 counting as 0)
// along the rows, then three down the columns, which comes close to a Gaussian of deviation
// `sigma`. The blur reads the source 3·r pixels around the area as well, so the area's edges blend
// with what surrounds them; each pass clamps at the edges of that wider rectangle (cut to the
// source). Channels are rounded to the nearest step, and in a premultiplied result no colour
// exceeds its alpha.
//
// The passes keep running sums in float, a few rows at a time along the rows, then down the
// columns in narrow strips that stay in cache. Not threaded: callers that style several
// pictures already keep the cores busy.
QImage blurredRegion(const QImage& source, const QRect& area, double sigma);

// The plain path: each pass averages the 2r + 1 neighbours of every pixel afresh, in double.
// The fast path's float running sums keep it within 1 step per channel of this.
QImage blurredRegionReference(const QImage& source, const QRect& area, double sigma);

}  // namespace tavelo::raster
