#pragma once

class QWidget;

namespace tavelo::editor {

// Fades a widget that has just been shown in from transparent, easing in and out, the way the
// panel's boxes enter when the gradient kind or the background style changes. The effect is
// removed at the end so the widget draws plainly again.
class FadeTransition {
public:
    static constexpr int durationMs = 250;
    static void fadeIn(QWidget* widget);
};

}  // namespace tavelo::editor
