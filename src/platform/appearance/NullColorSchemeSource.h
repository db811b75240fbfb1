#pragma once

#include "platform/appearance/ColorSchemeSource.h"

namespace tavelo::platform {

// A desktop that states no colour scheme (no Settings portal answers): never any preference,
// so the home window's setting and Qt's own palette decide.
class NullColorSchemeSource : public ColorSchemeSource {
    Q_OBJECT
public:
    using ColorSchemeSource::ColorSchemeSource;

    ColorScheme colorScheme() const override { return ColorScheme::noPreference; }
};

}  // namespace tavelo::platform
