#pragma once

#include <cstdint>

namespace tavelo::raster {

// A colour as the kernels take it: straight (not premultiplied) components in 0…1.
struct Rgba {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// Packs a straight colour into one premultiplied ARGB32 pixel
// (QImage::Format_ARGB32_Premultiplied), rounding to the nearest step.
inline std::uint32_t premultipliedPixel(const Rgba& c) {
    auto clamp01 = [](float v) { return v < 0 ? 0.0f : (v > 1 ? 1.0f : v); };
    const float a = clamp01(c.a);
    const auto channel = [&](float v) {
        return static_cast<std::uint32_t>(clamp01(v) * a * 255.0f + 0.5f);
    };
    return (static_cast<std::uint32_t>(a * 255.0f + 0.5f) << 24) | (channel(c.r) << 16) |
           (channel(c.g) << 8) | channel(c.b);
}

}  // namespace tavelo::raster
