#pragma once

#include <QString>

#include "styling/Color.h"

namespace tavelo::styling {

// Two gradient colours with a name; `accent` becomes the model's tint when the preset is applied.
struct LinearPreset {
    QString name;
    styling::Color start;
    styling::Color end;
    styling::Color accent;

    friend bool operator==(const LinearPreset&, const LinearPreset&) = default;
};

}  // namespace tavelo::styling
