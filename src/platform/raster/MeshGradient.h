#pragma once

#include <array>

#include <QImage>
#include <QRect>

#include "platform/raster/Rgba.h"

namespace tavelo::platform::raster {

// A 3 × 3 mesh gradient laid over a whole image. Control point k (0…8) sits at unit coordinates
// (k % 3 / 2, k / 3 / 2) with the origin at the top left and y pointing down, so the colours run
// row by row from the top-left corner. Between the points colour is interpolated smoothly (not
// bilinearly: a tensor-product cubic with continuous first derivatives across the middle row and
// column), in premultiplied device RGB, clamped to valid premultiplied values.
struct MeshGradient {
    std::array<Rgba, 9> colors;
};

// Fills `area` (clipped to the image) of `dst`, a Format_ARGB32_Premultiplied image whose full
// size is the mesh's extent. Pixels outside `area` are left untouched.
void fillMeshGradient(QImage& dst, const QRect& area, const MeshGradient& mesh);

// The plain formula, one pixel at a time; the fast path must match it within a small tolerance.
void fillMeshGradientReference(QImage& dst, const QRect& area, const MeshGradient& mesh);

}  // namespace tavelo::platform::raster
