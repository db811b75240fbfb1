#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tavelo::editor {

// Keeps the mouse wheel from changing a setting by accident: over a spin box, combo box or
// slider inside `root` that the user has not clicked into (it does not have the keyboard
// focus), a turn of the wheel scrolls the panel around it instead (or does nothing, where
// nothing scrolls). Once clicked into, a control takes the wheel as usual. Those controls also
// stop taking the focus from the wheel itself, which would defeat the point.
// Watches the application's events, so controls added later are covered too.
class WheelGuard : public QObject {
    Q_OBJECT

public:
    explicit WheelGuard(QWidget* root);
    ~WheelGuard() override;

    // Whether `widget` is a control whose value a wheel turn would change.
    static bool changesValueOnWheel(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void keepFocusFromWheel(QWidget* widget);

    QPointer<QWidget> root_;
};

}  // namespace tavelo::editor
