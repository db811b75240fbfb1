#pragma once

#include <QComboBox>

#include "platform/files/AppearanceSetting.h"

namespace tavelo::home {

// The home window's choice of look: "System" (follow the desktop), "Light" or "Dark". The wheel
// turns it only once it has been clicked into; otherwise the wheel scrolls the page.
class AppearancePicker : public QComboBox {
    Q_OBJECT
public:
    explicit AppearancePicker(QWidget* parent = nullptr);

    platform::AppearanceChoice choice() const;
    // Shows `choice` without announcing it.
    void showChoice(platform::AppearanceChoice choice);

signals:
    void chosen(tavelo::platform::AppearanceChoice choice);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace tavelo::home
