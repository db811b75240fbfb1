#pragma once

#include <array>

#include <QImage>
#include <QRect>

#include "raster/Rgba.h"

namespace tavelo::raster {

// A 3 × 3 mesh gradient laid over a whole image. Control point k (0…8) sits at unit coordinates
// (k % 3 / 2, k / 3 / 2) with the origin at the top left and y pointing down, so the colours run
// row by row from the top-left corner. Pixel (x, y) samples u = (x + 0.5) / w, v = (y + 0.5) / h.
// Between the points colour is interpolated smoothly (not bilinearly: a tensor-product cubic
// Hermite with Catmull-Rom-style tangents, continuous first derivatives across the middle row and
// column; the exact formula is with the reference in MeshGradient.cpp), in premultiplied device
// RGB. Alpha is then clamped to 0…1 and each colour channel to 0…alpha. Colour components are
// clamped to 0…1 before premultiplying (NaN counts as 0). A dithered mesh rounds with the
// ordered thresholds of DitherPattern.h along x instead of to the nearest level, so slow slopes
// show no steps.
struct MeshGradient {
    std::array<Rgba, 9> colors;
    bool dithered = false;
};

// Fills `area` (clipped to the image) of `dst`, a Format_ARGB32_Premultiplied image whose full
// size is the mesh's extent. Pixels outside `area` are left untouched. A null image or another
// pixel format draws nothing. Within one level per channel of the reference.
void fillMeshGradient(QImage& dst, const QRect& area, const MeshGradient& mesh);

// The plain formula, one pixel at a time; the fast path must match it within a small tolerance.
void fillMeshGradientReference(QImage& dst, const QRect& area, const MeshGradient& mesh);

}  // namespace tavelo::raster
