#pragma once

#include <QImage>
#include <QRect>

namespace tavelo::platform::raster {

// Gaussian blur of a premultiplied image with standard deviation `sigma` in pixels. Pixels outside
// the image count as transparent, so the result fades towards transparent along its edges; it is
// cropped to the source's bounds. sigma <= 0 returns an unblurred copy. Returns a null image when
// the source is null or the result cannot be allocated.
QImage gaussianBlurReference(const QImage& src, double sigma);

// Draws `src` blurred by `sigma` (as above) and stretched non-uniformly over the whole of `dst`
// (Format_ARGB32_Premultiplied), source-over at full opacity, touching only `area` (clipped to
// dst). The stretch samples bilinearly at pixel centres. Returns false, drawing nothing, when the
// source is null or working memory cannot be had.
bool drawBlurredBackground(QImage& dst, const QRect& area, const QImage& src, double sigma);

// The plain path: gaussianBlurReference, then a bilinear stretch one pixel at a time.
bool drawBlurredBackgroundReference(QImage& dst, const QRect& area, const QImage& src,
                                    double sigma);

}  // namespace tavelo::platform::raster
