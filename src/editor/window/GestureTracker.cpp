#include "editor/window/GestureTracker.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include "editor/export/EditorDocument.h"
#include "styling/Styling.h"

namespace tavelo::editor {

GestureTracker::GestureTracker(EditorDocument& document, QWidget& scope, QObject* parent)
    : QObject(parent), document_(document), scope_(scope) {
    qApp->installEventFilter(this);
}

GestureTracker::~GestureTracker() {
    qApp->removeEventFilter(this);
}

bool GestureTracker::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool pointer = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                         type == QEvent::MouseButtonDblClick;
    // A key held down (an arrow key on a slider) repeats its press; its last release ends it.
    const bool key = (type == QEvent::KeyPress || type == QEvent::KeyRelease) &&
                     !static_cast<QKeyEvent*>(event)->isAutoRepeat();
    if (!pointer && !key) {
        return false;
    }
    // Inside the editor, or in a window it opened (a colour dialog, whose drags are one step
    // as well).
    bool inside = false;
    for (auto* w = qobject_cast<QWidget*>(watched); w && !inside; w = w->window()->parentWidget()) {
        inside = w == &scope_ || scope_.isAncestorOf(w);
    }
    if (!inside) {
        return false;
    }
    styling::EditHistory& history = document_.history();
    if (type == QEvent::MouseButtonRelease || type == QEvent::KeyRelease) {
        // After the release has been handled: a button that acts on release belongs to the
        // press's step.
        QTimer::singleShot(0, this, [this] {
            if (!document_.typing()) {
                document_.history().endGesture();
            }
        });
    } else {
        history.beginGesture();
    }
    return false;
}

}  // namespace tavelo::editor
