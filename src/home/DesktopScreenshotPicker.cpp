#include "home/DesktopScreenshotPicker.h"

#include <QWheelEvent>

namespace tavelo::home {

using platform::DesktopScreenshotChoice;
using platform::DesktopScreenshotSetting;

DesktopScreenshotPicker::DesktopScreenshotPicker(platform::SettingsStore& store, QWidget* parent)
    : QComboBox(parent), store_(store) {
    addItem(QStringLiteral("Offer to style"), int(DesktopScreenshotChoice::offerToStyle));
    addItem(QStringLiteral("Open the editor"), int(DesktopScreenshotChoice::openEditor));
    addItem(QStringLiteral("Do nothing"), int(DesktopScreenshotChoice::ignore));
    setFocusPolicy(Qt::StrongFocus);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setCurrentIndex(findData(int(DesktopScreenshotSetting::read(store_))));
    connect(this, &QComboBox::activated, this,
            [this] { DesktopScreenshotSetting::write(store_, choice()); });
}

DesktopScreenshotChoice DesktopScreenshotPicker::choice() const {
    return static_cast<DesktopScreenshotChoice>(currentData().toInt());
}

void DesktopScreenshotPicker::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        // Left to the scroll area around the page.
        event->ignore();
        return;
    }
    const int before = currentIndex();
    QComboBox::wheelEvent(event);
    if (currentIndex() != before) {
        DesktopScreenshotSetting::write(store_, choice());
    }
}

}  // namespace tavelo::home
