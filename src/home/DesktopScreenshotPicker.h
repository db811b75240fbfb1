#pragma once

#include "home/ChoicePicker.h"
#include "platform/files/DesktopScreenshotSetting.h"

namespace tavelo::platform {
class SettingsStore;
}

namespace tavelo::home {

// The home window's choice of what becomes of a screenshot the desktop's own tool saves: offer
// to style it, open the editor, or nothing. It shows the stored choice and stores each one made.
class DesktopScreenshotPicker : public ChoicePicker {
    Q_OBJECT
public:
    explicit DesktopScreenshotPicker(platform::SettingsStore& store, QWidget* parent = nullptr);

    platform::DesktopScreenshotChoice choice() const;

private:
    platform::SettingsStore& store_;
};

}  // namespace tavelo::home
