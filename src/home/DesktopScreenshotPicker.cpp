/*
 * Shows the stored choice and writes each new one to the settings store as soon as the user picks
 * it. The store is held by reference and has to outlive the picker.
 */
#include "home/DesktopScreenshotPicker.h"

namespace tavelo::home {

using platform::DesktopScreenshotChoice;
using platform::DesktopScreenshotSetting;

DesktopScreenshotPicker::DesktopScreenshotPicker(platform::SettingsStore& store, QWidget* parent)
    : ChoicePicker(parent), store_(store) {
    addItem(QStringLiteral("Offer to style"), int(DesktopScreenshotChoice::offerToStyle));
    addItem(QStringLiteral("Open the editor"), int(DesktopScreenshotChoice::openEditor));
    addItem(QStringLiteral("Do nothing"), int(DesktopScreenshotChoice::ignore));
    // Comes after the items are added, since findData can only find entries that are already in
    // the list.
    setCurrentIndex(findData(int(DesktopScreenshotSetting::read(store_))));
    connect(this, &ChoicePicker::picked, this,
            [this] { DesktopScreenshotSetting::write(store_, choice()); });
}

DesktopScreenshotChoice DesktopScreenshotPicker::choice() const {
    return static_cast<DesktopScreenshotChoice>(currentData().toInt());
}

}  // namespace tavelo::home
