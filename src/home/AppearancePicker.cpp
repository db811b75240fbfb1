#include "home/AppearancePicker.h"

#include <QSignalBlocker>
#include <QWheelEvent>

namespace tavelo::home {

using platform::AppearanceChoice;

AppearancePicker::AppearancePicker(QWidget* parent) : QComboBox(parent) {
    addItem(QStringLiteral("System"), int(AppearanceChoice::system));
    addItem(QStringLiteral("Light"), int(AppearanceChoice::light));
    addItem(QStringLiteral("Dark"), int(AppearanceChoice::dark));
    setFocusPolicy(Qt::StrongFocus);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(this, &QComboBox::activated, this, [this] { emit chosen(choice()); });
}

AppearanceChoice AppearancePicker::choice() const {
    return static_cast<AppearanceChoice>(currentData().toInt());
}

void AppearancePicker::showChoice(AppearanceChoice choice) {
    const QSignalBlocker quiet(this);
    setCurrentIndex(findData(int(choice)));
}

void AppearancePicker::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        // Left to the scroll area around the page.
        event->ignore();
        return;
    }
    const int before = currentIndex();
    QComboBox::wheelEvent(event);
    // Past the first or last entry the wheel changes nothing, and nothing is stored.
    if (currentIndex() != before) {
        emit chosen(choice());
    }
}

}  // namespace tavelo::home
