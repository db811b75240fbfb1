#pragma once

#include "home/HomeCard.h"

class QPushButton;

namespace tavelo::home {

// Said once where the desktop shows no tray: Tavelo keeps running without an icon, and this is
// how to reach it again.
class NoTrayNote : public HomeCard {
    Q_OBJECT
public:
    explicit NoTrayNote(QWidget* parent = nullptr);

    QPushButton* dismissButton() const { return dismiss_; }
    static const QString text;

signals:
    void dismissed();

private:
    QPushButton* dismiss_;
};

}  // namespace tavelo::home
