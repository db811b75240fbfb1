#pragma once

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QWheelEvent>
#include <QWidget>

namespace tavelo::editor {

// Hands a wheel turn that `from` does not want to the nearest scroll area around it, as if `from`
// were not there: the controls panel then scrolls wherever the pointer rests on it.
inline void passWheelToScrollArea(QWidget* from, const QWheelEvent& wheel) {
    for (QWidget* w = from->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
            const QPointF at = area->viewport()->mapFromGlobal(wheel.globalPosition());
            QWheelEvent passed(at, wheel.globalPosition(), wheel.pixelDelta(), wheel.angleDelta(),
                               wheel.buttons(), wheel.modifiers(), wheel.phase(), wheel.inverted(),
                               wheel.source());
            QCoreApplication::sendEvent(area->viewport(), &passed);
            return;
        }
    }
}

}  // namespace tavelo::editor
