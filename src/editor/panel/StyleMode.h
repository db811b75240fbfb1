#pragma once

#include <QString>

namespace tavelo::editor {

// The background kind chosen in the controls panel; segmentLabel is its segment's text.
enum class StyleMode { blur, color };

inline QString segmentLabel(StyleMode mode) {
    return mode == StyleMode::blur ? QStringLiteral("Blur") : QStringLiteral("Color");
}

}  // namespace tavelo::editor
