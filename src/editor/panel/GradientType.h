#pragma once

#include <QString>

namespace tavelo::editor {

// The gradient kind chosen in the controls panel; segmentLabel is its segment's text.
enum class GradientType { linear, mesh };

inline QString segmentLabel(GradientType type) {
    return type == GradientType::linear ? QStringLiteral("Linear") : QStringLiteral("Mesh");
}

}  // namespace tavelo::editor
