/*
 * Draws a checkable button as a pill with a round knob. QAbstractButton keeps the checked state
 * and toggles it on a click; paintEvent() only reads that state, with the enabled and focus
 * states, to choose colours and the knob's place.
 */
#include "home/ToggleSwitch.h"

#include <QPainter>

namespace tavelo::home {

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const {
    return {38, 22};
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At the hinted 38 by 22 the track is 36 by 20 and the knob 16 wide, with its left edge at 3
    // when off and at 19 when on.
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = track.height() / 2;
    const QPalette& colors = palette();
    QColor fill = isChecked() ? colors.color(QPalette::Highlight) : colors.color(QPalette::Mid);
    if (!isEnabled()) {
        fill.setAlphaF(0.4f);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);

    const qreal knobSize = track.height() - 4;
    const qreal knobX = isChecked() ? track.right() - 2 - knobSize : track.left() + 2;
    painter.setBrush(QColor(0, 0, 0, 40));
    // A shadow 0.6 pixels lower than the knob, painted first so that the knob covers all but its
    // lower rim.
    painter.drawEllipse(QRectF(knobX, track.top() + 2.6, knobSize, knobSize));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(knobX, track.top() + 2, knobSize, knobSize));
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(colors.color(QPalette::Highlight), 1));
        // The half-pixel inset keeps the one-pixel line inside the widget, in the margin left
        // around the track.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius + 1,
                                radius + 1);
    }
}

}  // namespace tavelo::home
