#pragma once

#include <QIcon>

namespace tavelo::app {

// The tray icon, drawn by us: a white brush over a gradient tile, sharp at every tray size.
class TrayIconArt {
public:
    static QIcon icon();
    static QImage drawn(int size);
};

}  // namespace tavelo::app
