#pragma once

#include <array>
#include <cstdint>

#include "raster/Rgba.h"

namespace tavelo::raster {

// Ordered-dither thresholds for 8-bit output of smooth fills, so that a slow gradient shows no
// steps. A pixel gets threshold T in 0…63 and its level is floor(value + (T + 0.5) / 64), one
// threshold for all four channels of a pixel, so a premultiplied colour never exceeds its alpha.
//
// The thresholds run along one coordinate only: T(k) for the pixel's x (or y), all 64 values in
// bit-reversed order, so that a fraction f of a level turns into evenly spread pixels and no run
// of equal values outlasts 64 pixels once f is off a whole level. Along the other coordinate the
// threshold stays put, so neighbouring lines differ only where the value crosses a level, as they
// do undithered: PNG's prediction from the line above then still finds almost every byte, where a
// two-dimensional pattern makes each line look like noise and the files two to five times larger.
// The pattern depends only on the position: preview, export and the reference path dither alike.
inline constexpr int kDitherPeriod = 64;

namespace dither_detail {

constexpr int bitReversed6(int v) {
    int out = 0;
    for (int bit = 0; bit < 6; ++bit) {
        out |= ((v >> bit) & 1) << (5 - bit);
    }
    return out;
}

using Line = std::array<std::uint8_t, 2 * kDitherPeriod>;

constexpr Line makeLine() {
    Line line{};
    for (int k = 0; k < 2 * kDitherPeriod; ++k) {
        line[k] = static_cast<std::uint8_t>(bitReversed6(k & (kDitherPeriod - 1)));
    }
    return line;
}

inline constexpr Line kLine = makeLine();

}  // namespace dither_detail

// The threshold at coordinate k; any int, negative ones too.
inline int lineDitherThreshold(int k) {
    return dither_detail::kLine[k & (kDitherPeriod - 1)];
}

// The thresholds for k = 0 … 127 (the period twice), so that the 64 from any k & 63 on are
// contiguous.
inline const std::uint8_t* ditherLine() {
    return dither_detail::kLine.data();
}

// The plain formula for one straight colour: floor(channel × 255 + (T + 0.5) / 64), premultiplied.
inline std::uint32_t ditheredPixelReference(const Rgba& c, int threshold) {
    auto clamp01 = [](double v) { return v > 0 ? (v < 1 ? v : 1.0) : 0.0; };
    const double a = clamp01(c.a);
    const double offset = (threshold + 0.5) / kDitherPeriod;
    const auto level = [&](double v) { return static_cast<std::uint32_t>(v * 255 + offset); };
    return (level(a) << 24) | (level(clamp01(c.r) * a) << 16) | (level(clamp01(c.g) * a) << 8) |
           level(clamp01(c.b) * a);
}

}  // namespace tavelo::raster
