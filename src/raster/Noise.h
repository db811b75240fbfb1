#pragma once

#include <QImage>
#include <QRect>

namespace tavelo::raster {

// Monochrome grain over a premultiplied image. Pixel (x, y) gets one offset on its three colour
// channels, n(x, y) · amount · 32 levels rounded to the nearest level, with n in [−1, 1) taken
// from an integer hash of the position alone (no state, no seed) and repeating every 256 pixels
// both ways: the same pixel gets the same grain in every rendering and in both paths. Channels are
// then clamped to 0…alpha; alpha is kept. `amount` is clamped to 0…1 (NaN counts as 0); 0, a null
// image or another pixel format than Format_ARGB32_Premultiplied leaves `dst` untouched, as are
// pixels outside `area`.
void addNoise(QImage& dst, const QRect& area, double amount);

// The plain formula in floating point, one pixel at a time; the fast path works in 16.16 fixed
// point and stays within one level of it.
void addNoiseReference(QImage& dst, const QRect& area, double amount);

}  // namespace tavelo::raster
