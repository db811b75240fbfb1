#pragma once

#include <functional>

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>

class QPainter;

namespace tavelo::editor {

// The editor's symbols, drawn as lines so they are sharp at any size and need no icon theme:
// "square.and.arrow.up" (share), "doc.on.clipboard" (copy), "square.and.arrow.down" (save),
// "ellipsis.circle" (more), "checkmark", "pointer.arrow.motionlines" (drag), "water.waves"
// (blur) and "crop".
class SymbolArt {
public:
    // Draws the symbol into `box` (kept square, centred) in `color`.
    static void paint(QPainter& painter, const QString& name, const QRectF& box,
                      const QColor& color);

    // The symbol as an icon in the application palette's text colours for the normal and
    // disabled states, as they are whenever it is drawn.
    static QIcon icon(const QString& name);
    // The symbol as an icon in the given colours.
    static QIcon icon(const QString& name, const QColor& color, const QColor& disabledColor);

    // An icon of any drawing into a square box: in the application palette's text colours as
    // they are when it is drawn (so it follows a switch between light and dark), or in the given
    // ones at the sizes and pixel ratios toolbars ask for. `draw` is kept: it captures by value.
    using Drawing = std::function<void(QPainter&, const QRectF& box, const QColor&)>;
    static QIcon drawnIcon(const Drawing& draw);
    static QIcon drawnIcon(const Drawing& draw, const QColor& color, const QColor& disabledColor);
};

}  // namespace tavelo::editor
