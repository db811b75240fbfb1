#pragma once

#include <QComboBox>

#include "platform/files/DesktopScreenshotSetting.h"

namespace tavelo::platform {
class SettingsStore;
}

namespace tavelo::home {

// The home window's choice of what becomes of a screenshot the desktop's own tool saves: offer
// to style it, open the editor, or nothing. It shows the stored choice and stores each one made;
// like the other pickers, the wheel turns it only once it has been clicked into.
class DesktopScreenshotPicker : public QComboBox {
    Q_OBJECT
public:
    explicit DesktopScreenshotPicker(platform::SettingsStore& store, QWidget* parent = nullptr);

    platform::DesktopScreenshotChoice choice() const;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    platform::SettingsStore& store_;
};

}  // namespace tavelo::home
