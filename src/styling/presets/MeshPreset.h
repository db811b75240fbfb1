#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "styling/presets/CanvasLook.h"
#include "styling/presets/Color.h"

namespace tavelo::styling {

// The colours of a 3 × 3 mesh gradient, row by row from the top left, with a name and an accent.
struct MeshPreset {
    QString name;
    std::vector<styling::Color> colors;
    styling::Color accent;
    // The canvas as it was when the user saved the preset; none for built-ins and for presets
    // saved before the canvas could change.
    std::optional<CanvasLook> canvas;

    friend bool operator==(const MeshPreset&, const MeshPreset&) = default;
};

}  // namespace tavelo::styling
