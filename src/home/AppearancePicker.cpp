/*
 * Offers the three looks as list entries that carry their enum value as item data, and turns the
 * base class's picked signal into chosen with that value.
 */
#include "home/AppearancePicker.h"

#include <QSignalBlocker>

namespace tavelo::home {

using platform::AppearanceChoice;

AppearancePicker::AppearancePicker(QWidget* parent) : ChoicePicker(parent) {
    addItem(QStringLiteral("System"), int(AppearanceChoice::system));
    addItem(QStringLiteral("Light"), int(AppearanceChoice::light));
    addItem(QStringLiteral("Dark"), int(AppearanceChoice::dark));
    connect(this, &ChoicePicker::picked, this, [this] { emit chosen(choice()); });
}

AppearanceChoice AppearancePicker::choice() const {
    return static_cast<AppearanceChoice>(currentData().toInt());
}

void AppearancePicker::showChoice(AppearanceChoice choice) {
    const QSignalBlocker quiet(this);
    // The entry is found by its data, so the order of the items can change freely.
    setCurrentIndex(findData(int(choice)));
}

}  // namespace tavelo::home
