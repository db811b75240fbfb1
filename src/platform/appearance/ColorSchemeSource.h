#pragma once

#include <QObject>

#include "platform/appearance/ColorScheme.h"

namespace tavelo::platform {

// Where the desktop's colour scheme comes from: read once at start and followed while the
// program runs. PlatformLoader::createColorSchemeSource picks the backend.
class ColorSchemeSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The scheme as last heard from the desktop.
    virtual ColorScheme colorScheme() const = 0;

signals:
    // The desktop switched its scheme while the program runs.
    void colorSchemeChanged(tavelo::platform::ColorScheme scheme);
};

}  // namespace tavelo::platform
