/*
 * Holds the table of annotation tools and the mapping from a tool to the kind of mark it draws.
 * The table's order is the order in which the bar builds its buttons, and its object names also
 * choose the icons. A new tool needs an entry in the table, a case in kindDrawnBy and a drawing in
 * AnnotationIcons under the same name.
 */
#include "editor/annotate/AnnotationTool.h"

namespace tavelo::editor {

using Kind = styling::Annotation::Kind;

const std::vector<AnnotationToolInfo>& annotationTools() {
    // Built on the first call and kept until the program ends, so references to the entries stay
    // valid.
    static const std::vector<AnnotationToolInfo> tools{
        {AnnotationTool::select, "selectTool", "Select", Qt::Key_V},
        {AnnotationTool::arrow, "arrowTool", "Arrow", Qt::Key_A},
        {AnnotationTool::line, "lineTool", "Line", Qt::Key_L},
        {AnnotationTool::rectangle, "rectangleTool", "Rectangle", Qt::Key_R},
        {AnnotationTool::ellipse, "ellipseTool", "Ellipse", Qt::Key_E},
        {AnnotationTool::pen, "penTool", "Pen", Qt::Key_P},
        {AnnotationTool::highlighter, "highlighterTool", "Highlighter", Qt::Key_H},
        {AnnotationTool::text, "textTool", "Text", Qt::Key_T},
        {AnnotationTool::step, "stepTool", "Numbered Step", Qt::Key_N},
        {AnnotationTool::pixelate, "pixelateTool", "Pixelate", Qt::Key_X},
        {AnnotationTool::blur, "blurTool", "Blur", Qt::Key_B},
        {AnnotationTool::redact, "redactTool", "Redaction Box", Qt::Key_D},
    };
    return tools;
}

// Searches the table instead of indexing by enum value, so the table's order can change freely.
const AnnotationToolInfo& infoOf(AnnotationTool tool) {
    for (const AnnotationToolInfo& info : annotationTools()) {
        if (info.tool == tool) {
            return info;
        }
    }
    // A tool without an entry falls back to the first one, Select, which should therefore stay at
    // the front.
    return annotationTools().front();
}

std::optional<Kind> kindDrawnBy(AnnotationTool tool) {
    // There is no default case, so compilers that check enum switches can warn when a new tool is
    // not handled here.
    switch (tool) {
        case AnnotationTool::select:
            return std::nullopt;
        case AnnotationTool::arrow:
            return Kind::arrow;
        case AnnotationTool::line:
            return Kind::line;
        case AnnotationTool::rectangle:
            return Kind::rectangle;
        case AnnotationTool::ellipse:
            return Kind::ellipse;
        case AnnotationTool::pen:
            return Kind::pen;
        case AnnotationTool::highlighter:
            return Kind::highlighter;
        case AnnotationTool::text:
            return Kind::text;
        case AnnotationTool::step:
            return Kind::step;
        case AnnotationTool::pixelate:
            return Kind::pixelate;
        case AnnotationTool::blur:
            return Kind::blur;
        case AnnotationTool::redact:
            return Kind::redact;
    }
    return std::nullopt;
}

}  // namespace tavelo::editor
