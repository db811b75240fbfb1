#pragma once

#include <QString>

namespace tavelo::editor {

// The background kind chosen in the controls panel; the raw value is the segment's label.
enum class StyleMode { blur, color };

inline QString rawValue(StyleMode mode) {
    return mode == StyleMode::blur ? QStringLiteral("Blur") : QStringLiteral("Color");
}

}  // namespace tavelo::editor
