#pragma once

#include <QPushButton>

namespace tavelo::home {

// A push button filled with the palette's accent colour ("prominent"), which follows a switch
// of the palette.
class AccentButton : public QPushButton {
    Q_OBJECT
public:
    AccentButton(const QString& text, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();
};

}  // namespace tavelo::home
