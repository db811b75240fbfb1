#pragma once

#include <optional>
#include <vector>

#include <QKeySequence>
#include <QString>

#include "styling/Styling.h"

namespace tavelo::editor {

// The tools of the editor's annotation bar: one that selects marks, and one per kind of mark.
enum class AnnotationTool {
    select,
    arrow,
    line,
    rectangle,
    ellipse,
    pen,
    highlighter,
    text,
    step,
    pixelate,
    blur,
    redact,
};

// What the bar shows of a tool and the key that picks it.
struct AnnotationToolInfo {
    AnnotationTool tool;
    QString objectName;
    QString label;
    Qt::Key key;
};

// Every tool in the order of the bar.
const std::vector<AnnotationToolInfo>& annotationTools();
const AnnotationToolInfo& infoOf(AnnotationTool tool);
// The kind of mark a tool draws; none for select.
std::optional<styling::Annotation::Kind> kindDrawnBy(AnnotationTool tool);

}  // namespace tavelo::editor
