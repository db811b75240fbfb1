#pragma once

#include <cstdint>

#include <QColor>

#include "raster/Rgba.h"

namespace tavelo::styling {

// An sRGB colour with straight components in 0…1. Equality is exact, component by component, so
// a colour compares equal only to the very same values (a palette entry to itself, a decoded
// colour string to the same string decoded again).
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    static constexpr Color fromRgb8(std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                    double alpha = 1) {
        return {r / 255.0, g / 255.0, b / 255.0, alpha};
    }

    constexpr Color withAlpha(double a) const { return {red, green, blue, a}; }

    raster::Rgba toRgba() const {
        return {static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                static_cast<float>(alpha)};
    }

    // Qt's colour of the same components (QColor keeps them as 16-bit values).
    QColor toQColor() const {
        return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green),
                                static_cast<float>(blue), static_cast<float>(alpha));
    }

    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace tavelo::styling
