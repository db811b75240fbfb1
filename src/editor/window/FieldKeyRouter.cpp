#include "editor/window/FieldKeyRouter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>

namespace tavelo::editor {

namespace {

// The spin box the widget is, or is part of (its text field has the focus).
QAbstractSpinBox* spinBoxOf(QWidget* widget) {
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (auto* box = qobject_cast<QAbstractSpinBox*>(w)) {
            return box;
        }
    }
    return nullptr;
}

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

FieldKeyRouter::FieldKeyRouter(QWidget* canvas, const std::vector<QWidget*>& fieldAreas,
                               QObject* parent)
    : QObject(parent), canvas_(canvas) {
    for (QWidget* area : fieldAreas) {
        fieldAreas_.emplace_back(area);
    }
    qApp->installEventFilter(this);
}

FieldKeyRouter::~FieldKeyRouter() {
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
}

bool FieldKeyRouter::isCanvasKey(const QKeyEvent& key) {
    if (key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo)) {
        return true;
    }
    const Qt::KeyboardModifiers modifiers =
        key.modifiers() &
        (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool letter = key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z;
    if (letter && modifiers == Qt::NoModifier) {
        return true;  // a tool key
    }
    return (key.key() == Qt::Key_Y && modifiers == Qt::ControlModifier) ||
           (key.key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier));
}

bool FieldKeyRouter::inFieldArea(const QWidget* widget) const {
    for (const QPointer<QWidget>& area : fieldAreas_) {
        if (area && (area == widget || area->isAncestorOf(widget))) {
            return true;
        }
    }
    return false;
}

bool FieldKeyRouter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) ||
        !watched->isWidgetType() || !canvas_) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    // Keys go to the focus widget first; only those decide.
    if (widget != QApplication::focusWidget() || !inFieldArea(widget)) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    QAbstractSpinBox* box = spinBoxOf(widget);
    const bool back = key->key() == Qt::Key_Escape ||
                      (box != nullptr && isEnter(key->key()) &&
                       (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier);
    if (back) {
        if (type == QEvent::ShortcutOverride) {
            // Ours, not the window's shortcut.
            event->accept();
            return true;
        }
        // Leaving the box takes what was typed into it, as a click elsewhere does.
        canvas_->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    if (type == QEvent::ShortcutOverride && box != nullptr && isCanvasKey(*key)) {
        // Not overridden: the window's shortcut runs.
        return true;
    }
    return false;
}

}  // namespace tavelo::editor
