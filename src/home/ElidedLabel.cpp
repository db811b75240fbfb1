/*
 * Shows plain text on one line and cuts its middle to fit the current width; text() still returns
 * the whole string.
 */
#include "home/ElidedLabel.h"

#include <QPainter>

namespace tavelo::home {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    // The text's own width is ignored, so a long path cannot widen the window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTextFormat(Qt::PlainText);
}

QSize ElidedLabel::minimumSizeHint() const {
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3, fontMetrics().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
}

}  // namespace tavelo::home
