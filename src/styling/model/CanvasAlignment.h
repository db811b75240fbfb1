#pragma once

#include <optional>
#include <utility>

#include <QLatin1String>
#include <QStringView>

namespace tavelo::styling {

// Where the screenshot sits in the room a canvas shape adds beyond the margins: in the middle, or
// against one edge (the margin on that side stays as set).
enum class CanvasAlignment { center, top, bottom, left, right };

// Each alignment's name, as documents, presets and the command line write it.
inline constexpr std::pair<CanvasAlignment, const char*> kCanvasAlignmentNames[] = {
    {CanvasAlignment::center, "center"}, {CanvasAlignment::top, "top"},
    {CanvasAlignment::bottom, "bottom"}, {CanvasAlignment::left, "left"},
    {CanvasAlignment::right, "right"},
};

inline const char* nameOf(CanvasAlignment alignment) {
    for (const auto& [value, name] : kCanvasAlignmentNames) {
        if (value == alignment) {
            return name;
        }
    }
    return kCanvasAlignmentNames[0].second;
}

// Exactly as written by nameOf.
inline std::optional<CanvasAlignment> canvasAlignmentNamed(QStringView text) {
    for (const auto& [value, name] : kCanvasAlignmentNames) {
        if (text == QLatin1String(name)) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace tavelo::styling
