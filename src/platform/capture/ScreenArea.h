#pragma once

#include <vector>

#include <QRect>
#include <QString>

class QScreen;

namespace tavelo::platform {

// One screen of the desktop in device pixels, the unit every capture is taken in.
struct ScreenArea {
    QString name;     // the output's name ("HDMI-1"); grim asks for outputs by it
    QRect pixels;     // where it lies on the desktop, in device pixels
    qreal scale = 1;  // device pixels per logical pixel of Qt on it
    bool primary = false;
    // Qt's screen, for what the name does not tell apart (X screens of one display share it);
    // null where the area was not taken from Qt.
    const QScreen* screen = nullptr;

    // The application's screens, the primary one first; empty without a GUI application. Qt
    // keeps a screen's top-left corner at its native position and scales only its size.
    static std::vector<ScreenArea> current();
};

}  // namespace tavelo::platform
