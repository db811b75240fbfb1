#include "home/ChoicePicker.h"

#include <QWheelEvent>

namespace tavelo::home {

ChoicePicker::ChoicePicker(QWidget* parent) : QComboBox(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(this, &QComboBox::activated, this, &ChoicePicker::picked);
}

void ChoicePicker::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        // Left to the scroll area around the page.
        event->ignore();
        return;
    }
    const int before = currentIndex();
    QComboBox::wheelEvent(event);
    // Past the first or last entry the wheel changes nothing, and nothing is announced.
    if (currentIndex() != before) {
        emit picked();
    }
}

}  // namespace tavelo::home
