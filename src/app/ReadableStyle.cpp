/*
 * Replaces two pieces of Fusion's drawing with versions coloured from the palette and passes the
 * rest to the base style. install() decides whether the application's current style qualifies,
 * then sets one instance for the whole program. From then on Qt calls the two draw overrides: a
 * check box is painted entirely here, while a scroll bar is first painted by the base and then
 * gets a new handle on top. Both painting paths save and restore the painter, so its pen, brush
 * and hints are unchanged for whatever is drawn next.
 */
#include "app/ReadableStyle.h"

#include <algorithm>

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

namespace tavelo::app {

namespace {

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

void drawCheckBox(const QStyleOption& option, QPainter& painter) {
    const QPalette& colors = option.palette;
    const bool enabled = option.state.testFlag(QStyle::State_Enabled);
    const bool on = option.state.testFlag(QStyle::State_On);
    const bool partly = option.state.testFlag(QStyle::State_NoChange);
    // The box is the largest centred square that fits, kept inside the rectangle so the outline is
    // not cut off. For a 20 x 16 rectangle at 0,0, side is 15 and the box starts at 3,1 with sides
    // of 14.
    const int side = std::min(option.rect.width(), option.rect.height()) - 1;
    const QRectF box(option.rect.x() + (option.rect.width() - side) / 2.0 + 0.5,
                     option.rect.y() + (option.rect.height() - side) / 2.0 + 0.5, side - 1.0,
                     side - 1.0);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = colors.color(QPalette::WindowText);
    if (on || partly) {
        const QColor accent = colors.color(QPalette::Highlight);
        painter.setPen(QPen(accent, 1));
        // Only the fill fades when disabled; the outline keeps the full accent colour.
        painter.setBrush(enabled ? accent : withAlpha(accent, 0.45));
        painter.drawRoundedRect(box, 3, 3);
        painter.setPen(QPen(colors.color(QPalette::HighlightedText), 1.8, Qt::SolidLine,
                            Qt::RoundCap, Qt::RoundJoin));
        // The partly checked state is tested before the tick, so it wins if both flags are set.
        if (partly) {
            painter.drawLine(QPointF(box.left() + box.width() * 0.25, box.center().y()),
                             QPointF(box.right() - box.width() * 0.25, box.center().y()));
        } else {
            QPainterPath tick;
            tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
            tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
            tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.28);
            // The accent brush is still set from the box; without this the open tick path would be
            // filled as a shape.
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(tick);
        }
    } else {
        // The edge in the text colour: it reads on whatever ground the palette has.
        painter.setPen(QPen(withAlpha(text, enabled ? 0.6 : 0.3), 1));
        painter.setBrush(colors.color(QPalette::Base));
        painter.drawRoundedRect(box, 3, 3);
    }
    painter.restore();
}

}  // namespace

ReadableStyle::ReadableStyle(QStyle* base) : QProxyStyle(base) {}

namespace {

// Fusion itself, or a proxy over it such as the one qt6ct puts around the style it is told to use.
bool isFusion(const QStyle* style) {
    // Also ends the recursion when a proxy has nothing below it.
    if (style == nullptr) {
        return false;
    }
    if (style->name().compare(u"fusion", Qt::CaseInsensitive) == 0) {
        return true;
    }
    const auto* proxy = qobject_cast<const QProxyStyle*>(style);
    return proxy != nullptr && isFusion(proxy->baseStyle());
}

}  // namespace

void ReadableStyle::install() {
    QStyle* current = QApplication::style();
    // A second call finds our own style in place and does nothing, so styles never stack up.
    if (qobject_cast<ReadableStyle*>(current) != nullptr || !isFusion(current)) {
        return;
    }
    // A fresh Fusion goes underneath instead of the current style, because setStyle replaces and
    // deletes the old one.
    QApplication::setStyle(new ReadableStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

void ReadableStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    if (element == PE_IndicatorCheckBox && option != nullptr) {
        drawCheckBox(*option, *painter);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ReadableStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                       QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // With an empty range (maximum not above minimum) there is nothing to scroll, so no handle is
    // added.
    if (control != CC_ScrollBar || bar == nullptr || bar->maximum <= bar->minimum) {
        return;
    }
    // A handle in the text colour over the base style's, which is a shade of the groove's.
    const QRect handle = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    if (handle.isEmpty()) {
        return;
    }
    // The flags count only while the handle is the active part: pressing an arrow or the groove
    // leaves it at its resting strength.
    const bool active = bar->activeSubControls.testFlag(SC_ScrollBarSlider);
    const bool pressed = active && bar->state.testFlag(State_Sunken);
    const bool hovered = active && bar->state.testFlag(State_MouseOver);
    const double alpha = pressed ? 0.7 : hovered ? 0.55 : 0.42;
    // A 12 x 60 handle becomes a 7 x 55 pill with radius 3.5, so its short ends are full half
    // circles.
    const QRectF pill = QRectF(handle).adjusted(2.5, 2.5, -2.5, -2.5);
    const double radius = std::min(pill.width(), pill.height()) / 2;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(withAlpha(bar->palette.color(QPalette::WindowText), alpha));
    painter->drawRoundedRect(pill, radius, radius);
    painter->restore();
}

}  // namespace tavelo::app
