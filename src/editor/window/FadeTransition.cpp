/*
 * Ownership carries the fade: the widget owns an opacity effect, the effect owns the animation
 * driving it, and removing the effect at the end deletes both.
 */
#include "editor/window/FadeTransition.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

namespace tavelo::editor {

void FadeTransition::fadeIn(QWidget* widget) {
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0);
    widget->setGraphicsEffect(effect);
    // Parented to the effect, so a second fade on the same widget, which replaces the effect, also
    // ends the first animation.
    auto* animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(durationMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    // Takes off this fade's own effect only, not another one set on the widget.
    QObject::connect(animation, &QPropertyAnimation::finished, widget,
                     [target = QPointer<QWidget>(widget), effect] {
                         if (target && target->graphicsEffect() == effect) {
                             target->setGraphicsEffect(nullptr);  // deletes the effect
                         }
                     });
    animation->start();
}

}  // namespace tavelo::editor
