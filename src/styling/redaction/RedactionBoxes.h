#pragma once

#include <vector>

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>

#include "styling/presets/Color.h"

namespace tavelo::styling {

// The pixels a box covers: a box normalised to the image (x, y, w, h in 0…1, bottom-left origin,
// y up) fills (x·W, y·H, w·W, h·H) of a W × H image, exactly, with no margin. Returned with the
// image's own top-left origin, edges rounded to whole pixels and clipped to the image.
QRect redactionRect(const QRectF& normalisedBox, QSize imageSize);

// A copy of `image` with every box (in the image's own pixels, top-left origin) filled in `color`
// (source-over, so a translucent colour lets the text show through); parts outside the image are
// dropped. The input is not touched; with no boxes the copy equals it.
QImage drawRedactionBoxes(const QImage& image, const std::vector<QRect>& boxes, Color color);

}  // namespace tavelo::styling
