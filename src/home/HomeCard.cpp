#include "home/HomeCard.h"

#include <QPainter>
#include <QPainterPath>

namespace tavelo::home {

namespace {

constexpr qreal cornerRadius = 18;

}  // namespace

HomeCard::HomeCard(qreal fillOpacity, QWidget* parent)
    : QWidget(parent), fillOpacity_(fillOpacity) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void HomeCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card =
        QRectF(rect()).adjusted(shadowMargin, shadowMargin - 1, -shadowMargin, -shadowMargin - 1);
    // Black at 33 % spread over about two points, one point down: rings of falling strength.
    painter.setPen(Qt::NoPen);
    for (int ring = 2; ring >= 1; --ring) {
        painter.setBrush(QColor(0, 0, 0, ring == 2 ? 10 : 24));
        const QRectF shadow = card.translated(0, 1).adjusted(-ring, -ring, ring, ring);
        painter.drawRoundedRect(shadow, cornerRadius + ring, cornerRadius + ring);
    }
    // The card is opaque in the window's colour first, so the shadow shows only at its edge.
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawRoundedRect(card, cornerRadius, cornerRadius);
    // The secondary text colour (the text colour at 55 %) at the card's opacity.
    QColor tint = palette().color(QPalette::WindowText);
    tint.setAlphaF(static_cast<float>(0.55 * fillOpacity_));
    painter.setBrush(tint);
    painter.drawRoundedRect(card, cornerRadius, cornerRadius);
}

}  // namespace tavelo::home
