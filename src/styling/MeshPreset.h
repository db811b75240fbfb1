#pragma once

#include <vector>

#include <QString>

#include "styling/Color.h"

namespace tavelo::styling {

// The colours of a 3 × 3 mesh gradient, row by row from the top left, with a name and an accent.
struct MeshPreset {
    QString name;
    std::vector<styling::Color> colors;
    styling::Color accent;

    friend bool operator==(const MeshPreset&, const MeshPreset&) = default;
};

}  // namespace tavelo::styling
