/*
 * Paints the first theme icon found among the names in a single colour. The icon is looked up at
 * each paint, and the default colour is read from the palette then too, so neither is cached.
 */
#include "home/SymbolLabel.h"

#include <QIcon>
#include <QPainter>

namespace tavelo::home {

SymbolLabel::SymbolLabel(const QStringList& names, std::optional<QColor> tint, int size,
                         QWidget* parent)
    : QWidget(parent), names_(names), tint_(tint) {
    setFixedSize(size, size);
}

void SymbolLabel::paintEvent(QPaintEvent* /*event*/) {
    QIcon icon;
    for (const QString& name : names_) {
        icon = QIcon::fromTheme(name);
        if (!icon.isNull()) {
            break;
        }
    }
    // With no icon found the widget stays blank but keeps its fixed size.
    if (icon.isNull()) {
        return;
    }
    // Symbolic icons are one-colour shapes: the shape is kept, its colour replaced.
    const qreal ratio = devicePixelRatioF();
    // The shape gets its own pixmap because SourceIn on the widget would also tint what lies
    // behind it. At a ratio of 2, a size of 16 gives 32 by 32 device pixels.
    QPixmap shape(size() * ratio);
    shape.setDevicePixelRatio(ratio);
    shape.fill(Qt::transparent);
    {
        // The block ends this painter before the pixmap is drawn.
        QPainter painter(&shape);
        icon.paint(&painter, rect());
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(rect(), tint_.value_or(palette().color(QPalette::WindowText)));
    }
    QPainter(this).drawPixmap(0, 0, shape);
}

}  // namespace tavelo::home
