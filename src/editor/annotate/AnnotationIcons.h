#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

class QPainter;

namespace tavelo::editor {

// The symbols of the annotation bar, drawn as lines on a 24 × 24 grid like SymbolArt's: one per
// tool (by the tool's object name, "arrowTool", ...) and "undo" and "redo".
class AnnotationIcons {
public:
    static void paint(QPainter& painter, const QString& name, const QColor& color);
    // In the palette's text colours for the normal and disabled states.
    static QIcon icon(const QString& name);
};

}  // namespace tavelo::editor
