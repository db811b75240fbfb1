#pragma once

#include <QProxyStyle>

namespace tavelo::app {

// Fusion, Qt's own style and the one a desktop without a Qt theme gets, draws check boxes and
// scroll bar handles in shades of the window colour that vanish under a dark palette. This
// style draws those two from the palette's text and highlight colours instead, so they read
// under light and dark palettes alike; everything else is the base style's.
class ReadableStyle : public QProxyStyle {
    Q_OBJECT

public:
    // Takes ownership of `base`.
    explicit ReadableStyle(QStyle* base);

    // Wraps the application's style when it is Fusion (also behind another proxy); a desktop's
    // own style (Breeze, a GTK look-alike) already suits its palette and is left alone.
    static void install();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
};

}  // namespace tavelo::app
