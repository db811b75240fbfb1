#pragma once

#include <optional>

#include <QString>

#include "styling/presets/CanvasLook.h"
#include "styling/presets/Color.h"

namespace tavelo::styling {

// Two gradient colours with a name; `accent` becomes the model's tint when the preset is applied.
struct LinearPreset {
    QString name;
    styling::Color start;
    styling::Color end;
    styling::Color accent;
    // The canvas as it was when the user saved the preset; none for built-ins and for presets
    // saved before the canvas could change.
    std::optional<CanvasLook> canvas;

    friend bool operator==(const LinearPreset&, const LinearPreset&) = default;
};

}  // namespace tavelo::styling
