/*
 * Keeps a drawing function instead of finished images and runs it for each request with a colour
 * looked up at that moment. Both pixmap calls end in paint, so direct painting and pixmaps look
 * alike.
 */
#include "editor/panel/PaletteIconEngine.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace tavelo::editor {

namespace {

// Only the disabled mode gets its own colour; normal, active and selected icons share one.
QColor tintFor(QIcon::Mode mode) {
    const QPalette palette = QApplication::palette();
    return palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active,
                         QPalette::WindowText);
}

}  // namespace

PaletteIconEngine::PaletteIconEngine(SymbolArt::Drawing draw) : draw_(std::move(draw)) {}

void PaletteIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                              QIcon::State /*state*/) {
    // The drawing function works from the origin, so the painter is shifted to the target and
    // restored afterwards for its owner.
    painter->save();
    painter->translate(rect.topLeft());
    draw_(*painter, QRectF(0, 0, rect.width(), rect.height()), tintFor(mode));
    painter->restore();
}

QPixmap PaletteIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap PaletteIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                        qreal scale) {
    // At scale 1.5 a 16 by 16 icon gets 24 by 24 pixels, while the ratio set next lets paint keep
    // using 16.
    QPixmap pixmap(size * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(), size), mode, state);
    return pixmap;
}

QIconEngine* PaletteIconEngine::clone() const {
    return new PaletteIconEngine(draw_);
}

QString PaletteIconEngine::key() const {
    return QStringLiteral("tavelo-palette");
}

}  // namespace tavelo::editor
