#pragma once

#include <optional>

#include <QImage>

#include "styling/presets/Color.h"

namespace tavelo::styling {

// The plain mean of the screenshot's outermost ring of pixels (straight components, no gamma, no
// weighting). Visits the bottom row, the top row, then the left and right columns without their
// corners, so each border pixel counts once. Absent for a null image or one narrower or shorter
// than 2 pixels.
std::optional<Color> borderColor(const QImage& image);

}  // namespace tavelo::styling
