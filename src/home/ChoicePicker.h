#pragma once

#include <QComboBox>

namespace tavelo::home {

// A setting's list of choices in the home window. The wheel turns it only once it has been
// clicked into; otherwise the wheel scrolls the page. `picked` is announced for every choice the
// user makes (a click or a wheel turn that changes the entry), never for one set by the program.
class ChoicePicker : public QComboBox {
    Q_OBJECT
public:
    explicit ChoicePicker(QWidget* parent = nullptr);

signals:
    void picked();

protected:
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace tavelo::home
