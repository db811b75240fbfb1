/*
 * Draws a read-only box for a key combination and passes clicks and keys on to its owner through
 * three optional callbacks. A press with Ctrl is caught early, as a shortcut override, and handled
 * like a click; its identity is remembered so that the ordinary key press Qt sends next can be
 * swallowed. Other presses go to onKeyDown and end the focus. The setters only change what
 * paintEvent draws, and repaint only on a real change.
 */
#include "home/ClickableTextField.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionFrame>

#include "intake/HotkeyConfig.h"
#include "platform/LogLine.h"
#include "platform/hotkeys/KeyEventCodes.h"

namespace tavelo::home {

namespace {

constexpr qreal cornerRadius = 6;
constexpr qreal borderWidth = 2;

}  // namespace

ClickableTextField::ClickableTextField(QWidget* parent) : QWidget(parent) {
    // Always ready to take the keyboard, so key equivalents reach it once it was clicked.
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ClickableTextField::setText(const QString& text) {
    if (text != text_) {
        text_ = text;
        update();
    }
}

void ClickableTextField::setBorderColor(const QColor& color) {
    if (color != borderColor_) {
        borderColor_ = color;
        update();
    }
}

// Changes the look and the tool tip only; keys are handled the same way whether the field looks
// armed or not.
void ClickableTextField::setArmedLook(bool armed) {
    if (armed != armed_) {
        armed_ = armed;
        setToolTip(armed ? QStringLiteral("Press the keys of the new shortcut") : QString());
        update();
    }
}

// Wide enough for a long sample combination, so the field keeps its size when the text changes.
QSize ClickableTextField::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(QStringLiteral("Ctrl+Shift+Alt+Super+W")) + 16,
            metrics.height() + 10};
}

// Below the preferred width the text is elided, so the field may become very narrow.
QSize ClickableTextField::minimumSizeHint() const {
    return {40, fontMetrics().height() + 10};
}

// Other modifiers may be held as well: Ctrl+Shift+W counts, Alt+W does not.
bool ClickableTextField::isKeyEquivalent(const QKeyEvent& event) {
    return event.modifiers().testFlag(Qt::ControlModifier);
}

bool ClickableTextField::event(QEvent* event) {
    // Qt offers a key press to the focused widget as a shortcut override before it becomes a
    // key press: that is where key equivalents are taken.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isKeyEquivalent(*key)) {
            performKeyEquivalent(key);
            return true;
        }
    }
    // Each key press passes through here, which also clears a remembered key that is no longer
    // current.
    if (event->type() == QEvent::KeyPress &&
        takeKeyEquivalentPress(*static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return QWidget::event(event);
}

void ClickableTextField::performKeyEquivalent(QKeyEvent* event) {
    // The code and flags are worked out for the log line only; a key without a code is logged as
    // 0.
    const quint32 keyCode = platform::KeyEventCodes::keyCode(*event).value_or(0);
    const quint32 flags =
        intake::modifierBits(platform::KeyEventCodes::eventModifierFlags(event->modifiers()));
    platform::logLine(
        QStringLiteral("ClickableTextField performKeyEquivalent: keyCode %1, flags %2")
            .arg(keyCode)
            .arg(flags));
    // Accepted, so no shortcut fires; the key press that follows is swallowed.
    event->accept();
    // Stored before onClick runs, so the owner can already ask takeKeyEquivalentPress from inside
    // the callback.
    pendingKeyEquivalent_ = KeyIdentity{event->key(), event->nativeScanCode()};
    if (onClick) {
        onClick();
    }
}

bool ClickableTextField::takeKeyEquivalentPress(const QKeyEvent& event) {
    if (!pendingKeyEquivalent_ || event.type() != QEvent::KeyPress) {
        return false;
    }
    const KeyIdentity pending = *pendingKeyEquivalent_;
    // Forgotten whether or not it matches, so one override swallows at most one press. After
    // Ctrl+W, a press of W with the same scan code returns true; if another key comes first it
    // returns false, and a later W is not swallowed either.
    pendingKeyEquivalent_.reset();
    return pending.key == event.key() && pending.nativeScanCode == event.nativeScanCode();
}

void ClickableTextField::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    platform::logLine(QStringLiteral("ClickableTextField mouseDown: will invoke onClick"));
    // startListening first: it arms only a field that was already marked; the owner marks
    // this one afterwards.
    if (onClick) {
        onClick();
    }
    if (onStartListening) {
        onStartListening();
    }
}

void ClickableTextField::keyPressEvent(QKeyEvent* event) {
    // Only reached when no recording took the key: ignore it and give up the focus.
    if (onKeyDown) {
        onKeyDown(event);
    }
    // The focus goes even when no onKeyDown is set.
    clearFocus();
}

void ClickableTextField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    frame.state &= ~QStyle::State_HasFocus;  // no focus ring
    style()->drawPrimitive(QStyle::PE_FrameLineEdit, &frame, &painter, this);
    // The tint goes over the frame but under the text, which is drawn later and stays readable. A
    // transparent border colour means no tint, even when armed.
    if (armed_ && borderColor_.alpha() > 0) {
        QColor tint = borderColor_;
        // Replaces the border colour's own alpha, so the fill is equally faint for any visible
        // border.
        tint.setAlphaF(0.22f);
        QPainterPath inside;
        inside.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(inside, tint);
        painter.restore();
    }

    painter.setPen(palette().color(QPalette::Text));
    // The 4 pixels taken off each side are the 8 subtracted from the width for eliding. The middle
    // is cut, so the first modifier and the final key tend to stay visible.
    painter.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignCenter,
                     fontMetrics().elidedText(text_, Qt::ElideMiddle, width() - 8));

    if (borderColor_.alpha() > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(borderColor_, borderWidth));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so half its width would fall outside the widget and be
        // clipped. With a width of 2 the path moves in by 1 on each side.
        const qreal inset = borderWidth / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), cornerRadius,
                                cornerRadius);
    }
}

}  // namespace tavelo::home
