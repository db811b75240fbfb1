#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

namespace tavelo::raster {

// Gaussian blur of a premultiplied image with standard deviation `sigma` in pixels. Pixels outside
// the image count as transparent, so the result fades towards transparent along its edges; it is
// cropped to the source's bounds. The kernel is sampled at integer offsets, truncated at
// ceil(4·sigma) and normalised by its whole sum (not by the part that falls inside the image).
// sigma <= 0 (or NaN) returns an unblurred copy; sigma is capped at 512. Format_RGB32 sources are
// read as opaque, other formats are converted to premultiplied ARGB32. Returns a null image when
// the source is null or the result cannot be allocated.
QImage gaussianBlurReference(const QImage& src, double sigma);

// Draws `src` blurred by `sigma` (as above), made opaque (each blurred pixel divided by its alpha,
// so the edges keep their colours instead of fading out; see OpaqueBackground.h) and stretched
// non-uniformly over the whole of `dst` (Format_ARGB32_Premultiplied), source-over at full
// opacity, touching only `area` (clipped to dst). The stretch samples bilinearly at pixel centres:
// dst pixel (x, y) reads the blurred image at ((x+0.5)·sw/dw − 0.5, (y+0.5)·sh/dh − 0.5), clamped
// to the source's pixel centres. Returns false, drawing nothing, when the source is null, dst is
// not Format_ARGB32_Premultiplied or working memory cannot be had.
//
// Large sigmas are blurred on a coarser grid (see DecimatedGaussianBlur) and the work is split
// over two threads; the result stays within 3 steps per channel of the reference path and does
// not depend on the thread split.
bool drawBlurredBackground(QImage& dst, const QRect& area, const QImage& src, double sigma);

// The same, touching only `area`'s pixels; the blur is computed once for all its rectangles.
bool drawBlurredBackground(QImage& dst, const QRegion& area, const QImage& src, double sigma);

// The plain path: the Gaussian of gaussianBlurReference (kept in float rather than rounded to
// 8 bits), made opaque pixel by pixel, then a bilinear stretch and composite one pixel at a time.
// The fast path makes the coarse grid opaque before its bilinear read.
bool drawBlurredBackgroundReference(QImage& dst, const QRect& area, const QImage& src,
                                    double sigma);

}  // namespace tavelo::raster
