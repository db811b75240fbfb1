#pragma once

#include <QVariant>

namespace tavelo::platform {

// The colour scheme the desktop asks applications for, as the XDG Settings portal states it
// (org.freedesktop.appearance color-scheme).
enum class ColorScheme {
    noPreference,
    dark,
    light,
};

// The portal's value: 0 no preference, 1 prefer dark, 2 prefer light. Anything else (a value a
// later portal may add, or one of the wrong type) is no preference: the desktop's wish is then
// unknown, and the application's own default is the safe answer.
inline ColorScheme colorSchemeFromPortalValue(const QVariant& value) {
    if (value.typeId() != QMetaType::UInt && value.typeId() != QMetaType::Int) {
        return ColorScheme::noPreference;
    }
    switch (value.toInt()) {
        case 1:
            return ColorScheme::dark;
        case 2:
            return ColorScheme::light;
        default:
            return ColorScheme::noPreference;
    }
}

}  // namespace tavelo::platform
