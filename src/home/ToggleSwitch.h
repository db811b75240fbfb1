#pragma once

#include <QAbstractButton>

namespace tavelo::home {

// An on/off switch: a pill with a sliding knob, filled with the accent colour when on.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tavelo::home
