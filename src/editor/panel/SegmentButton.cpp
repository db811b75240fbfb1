/*
 * Paints a checkable push button as one piece of a joined row, without asking the widget style.
 * `paintEvent` picks the ground from the checked, pressed and hovered states, then fills and
 * strokes a path whose corners depend on the segment's position. Neighbours are expected to touch,
 * because they share a single line between them.
 */
#include "editor/panel/SegmentButton.h"

#include <QPainter>
#include <QPainterPath>

namespace tavelo::editor {

namespace {

constexpr double kRadius = 5;

// The segment's outline: rounded only on the control's outer ends.
QPainterPath outline(const QRectF& r, SegmentButton::Position position) {
    const bool roundLeft =
        position == SegmentButton::Position::only || position == SegmentButton::Position::first;
    const bool roundRight =
        position == SegmentButton::Position::only || position == SegmentButton::Position::last;
    const double left = roundLeft ? kRadius : 0;
    const double right = roundRight ? kRadius : 0;
    QPainterPath path;
    path.moveTo(r.left() + left, r.top());
    path.lineTo(r.right() - right, r.top());
    path.quadTo(r.topRight(), QPointF(r.right(), r.top() + right));
    path.lineTo(r.right(), r.bottom() - right);
    path.quadTo(r.bottomRight(), QPointF(r.right() - right, r.bottom()));
    path.lineTo(r.left() + left, r.bottom());
    path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - left));
    path.lineTo(r.left(), r.top() + left);
    path.quadTo(r.topLeft(), QPointF(r.left() + left, r.top()));
    path.closeSubpath();
    return path;
}

}  // namespace

SegmentButton::SegmentButton(const QString& text, Position position, QWidget* parent)
    : QPushButton(text, parent), position_(position) {
    setCheckable(true);
    // Makes the button repaint when the pointer enters or leaves, which the `underMouse` test in
    // `paintEvent` needs.
    setAttribute(Qt::WA_Hover);
}

QSize SegmentButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // The text is centred, so the extra room comes to 12 pixels on each side and 5 above and
    // below.
    return {metrics.horizontalAdvance(text()) + 24, metrics.height() + 10};
}

void SegmentButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colors = palette();
    const bool chosen = isChecked();

    QColor ground = colors.color(chosen ? QPalette::Highlight : QPalette::Button);
    if (!chosen && (isDown() || underMouse())) {
        // Towards the text colour, which is the way "more" goes under either kind of palette.
        const QColor text = colors.color(QPalette::ButtonText);
        // A press outweighs hovering. With a white ground and black text, hovering gives 0.92 of
        // full brightness and pressing 0.82.
        const double mix = isDown() ? 0.18 : 0.08;
        ground = QColor::fromRgbF(ground.redF() + (text.redF() - ground.redF()) * mix,
                                  ground.greenF() + (text.greenF() - ground.greenF()) * mix,
                                  ground.blueF() + (text.blueF() - ground.blueF()) * mix);
    }
    QColor edge = colors.color(QPalette::ButtonText);
    edge.setAlphaF(0.28f);

    // A segment after the first leaves its left edge to its neighbour's right one.
    const bool ownLeftEdge = position_ == Position::only || position_ == Position::first;
    // Half-pixel insets centre the 1-pixel stroke on whole pixels. A left edge at -0.5 puts that
    // stroke just outside the widget, where it is clipped away.
    const QPainterPath path =
        outline(QRectF(rect()).adjusted(ownLeftEdge ? 0.5 : -0.5, 0.5, -0.5, -0.5), position_);
    painter.fillPath(path, ground);
    painter.setPen(QPen(chosen ? colors.color(QPalette::Highlight) : edge, 1));
    painter.drawPath(path);
    // The focus ring has the highlight colour, so it would vanish on a chosen segment. Inset by
    // 1.5, it covers 0.75 to 2.25 pixels from the border, inside the edge line on the outer sides.
    if (hasFocus() && !chosen) {
        painter.setPen(QPen(colors.color(QPalette::Highlight), 1.5));
        painter.drawPath(outline(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), position_));
    }

    painter.setPen(colors.color(chosen ? QPalette::HighlightedText : QPalette::ButtonText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

}  // namespace tavelo::editor
