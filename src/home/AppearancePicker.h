#pragma once

#include "home/ChoicePicker.h"
#include "platform/files/AppearanceSetting.h"

namespace tavelo::home {

// The home window's choice of look: "System" (follow the desktop), "Light" or "Dark".
class AppearancePicker : public ChoicePicker {
    Q_OBJECT
public:
    explicit AppearancePicker(QWidget* parent = nullptr);

    platform::AppearanceChoice choice() const;
    // Shows `choice` without announcing it.
    void showChoice(platform::AppearanceChoice choice);

signals:
    void chosen(tavelo::platform::AppearanceChoice choice);
};

}  // namespace tavelo::home
