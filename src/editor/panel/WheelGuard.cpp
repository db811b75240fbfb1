#include "editor/panel/WheelGuard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>

#include "editor/panel/PanelWheel.h"

namespace tavelo::editor {

WheelGuard::WheelGuard(QWidget* root) : QObject(root), root_(root) {
    keepFocusFromWheel(root);
    for (QWidget* child : root->findChildren<QWidget*>()) {
        keepFocusFromWheel(child);
    }
    qApp->installEventFilter(this);
}

WheelGuard::~WheelGuard() {
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
}

bool WheelGuard::changesValueOnWheel(const QWidget* widget) {
    // Scroll bars are there to be wheeled.
    if (qobject_cast<const QScrollBar*>(widget) != nullptr) {
        return false;
    }
    return qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr ||
           qobject_cast<const QAbstractSlider*>(widget) != nullptr;
}

void WheelGuard::keepFocusFromWheel(QWidget* widget) {
    // Spin and combo boxes take the focus from a wheel turn by default, and with it the wheel.
    if (changesValueOnWheel(widget) && (widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) {
        widget->setFocusPolicy(Qt::StrongFocus);
    }
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Wheel && type != QEvent::Polish) || !watched->isWidgetType() || !root_) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    if (widget != root_ && !root_->isAncestorOf(widget)) {
        return false;
    }
    if (type == QEvent::Polish) {
        // A control made after the guard: it is polished before it can be shown or scrolled over.
        keepFocusFromWheel(widget);
        return false;
    }
    // The wheel reaches the innermost widget first (a spin box's text field), then its parents:
    // the control is the widget itself or one around it, in the same window (a combo box's open
    // list is a window of its own, and scrolls).
    for (QWidget* w = widget; w && w != root_; w = w->parentWidget()) {
        if (w->isWindow()) {
            break;
        }
        if (changesValueOnWheel(w)) {
            if (w->hasFocus()) {
                return false;
            }
            passWheelToScrollArea(w, *static_cast<QWheelEvent*>(event));
            return true;
        }
    }
    return false;
}

}  // namespace tavelo::editor
