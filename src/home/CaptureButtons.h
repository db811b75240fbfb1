#pragma once

#include <QWidget>

#include "intake/CaptureMode.h"

class QPushButton;

namespace tavelo::home {

// The tray menu's four captures as buttons, so a desktop without a tray still has a way in.
class CaptureButtons : public QWidget {
    Q_OBJECT
public:
    explicit CaptureButtons(QWidget* parent = nullptr);

    QPushButton* button(intake::CaptureMode mode) const;

signals:
    void captureChosen(tavelo::intake::CaptureMode mode);

protected:
    void changeEvent(QEvent* event) override;

private:
    // The theme's symbols drawn in the buttons' text colour, so they read in light and dark.
    void tintIcons();
};

}  // namespace tavelo::home
