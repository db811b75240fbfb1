#pragma once

#include <QIconEngine>

#include "editor/panel/SymbolArt.h"

namespace tavelo::editor {

// An icon drawn when it is shown, in the application palette's text colours of that moment, so
// toolbar symbols follow a switch between light and dark without being made again.
class PaletteIconEngine : public QIconEngine {
public:
    explicit PaletteIconEngine(SymbolArt::Drawing draw);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QIconEngine* clone() const override;
    QString key() const override;

private:
    SymbolArt::Drawing draw_;
};

}  // namespace tavelo::editor
