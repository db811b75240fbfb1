#pragma once

#include <QString>

namespace tavelo::editor {

// The gradient kind chosen in the controls panel; the raw value is the segment's label.
enum class GradientType { linear, mesh };

inline QString rawValue(GradientType type) {
    return type == GradientType::linear ? QStringLiteral("Linear") : QStringLiteral("Mesh");
}

}  // namespace tavelo::editor
