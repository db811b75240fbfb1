#pragma once

#include <array>
#include <cstdint>

#include "raster/Rgba.h"

namespace tavelo::raster {

// Ordered-dither thresholds for 8-bit output of smooth fills, so that a slow gradient shows no
// steps. Pixel (x, y) gets threshold T in 0…63 and its level is floor(value + (T + 0.5) / 64),
// one threshold for all four channels of a pixel, so a premultiplied colour never exceeds its
// alpha. The pattern depends only on the position (period 64 both ways): preview, export and the
// reference path dither alike.
//
// Each row runs through all 64 thresholds in bit-reversed order (1-D ordered dither), so within
// a row a fraction f of a level turns into evenly spread pixels and no run of equal values
// outlasts 64 pixels once f is off a whole level; each row is shifted 25 pixels against the one
// above, which also puts every threshold once in each column and keeps the 2-D pattern free of
// low-frequency structure.
inline constexpr int kDitherPeriod = 64;

namespace dither_detail {

constexpr int kRowShift = 25;

constexpr int bitReversed6(int v) {
    int out = 0;
    for (int bit = 0; bit < 6; ++bit) {
        out |= ((v >> bit) & 1) << (5 - bit);
    }
    return out;
}

using Tile = std::array<std::array<std::uint8_t, 2 * kDitherPeriod>, kDitherPeriod>;

constexpr Tile makeTile() {
    Tile tile{};
    for (int y = 0; y < kDitherPeriod; ++y) {
        for (int x = 0; x < 2 * kDitherPeriod; ++x) {
            tile[y][x] = static_cast<std::uint8_t>(
                bitReversed6((x + kRowShift * y) & (kDitherPeriod - 1)));
        }
    }
    return tile;
}

inline constexpr Tile kTile = makeTile();

}  // namespace dither_detail

inline int ditherThreshold(int x, int y) {
    return dither_detail::kTile[y & (kDitherPeriod - 1)][x & (kDitherPeriod - 1)];
}

// Row y's thresholds for x = 0 … 127 (the period twice), so that the 64 thresholds from any
// x & 63 on are contiguous.
inline const std::uint8_t* ditherRow(int y) {
    return dither_detail::kTile[y & (kDitherPeriod - 1)].data();
}

// A premultiplied colour in 8.8 fixed-point levels, one 16-bit lane per channel (b, g, r, a from
// the low end), so one addition dithers all four channels.
using WidePixel = std::uint64_t;

inline WidePixel widePremultiplied(const Rgba& c) {
    auto clamp01 = [](float v) { return v > 0 ? (v < 1 ? v : 1.0f) : 0.0f; };
    const float a = clamp01(c.a);
    const auto lane = [](float level) {
        return static_cast<WidePixel>(level * 256.0f + 0.5f);
    };
    return lane(clamp01(c.b) * a * 255.0f) | (lane(clamp01(c.g) * a * 255.0f) << 16) |
           (lane(clamp01(c.r) * a * 255.0f) << 32) | (lane(a * 255.0f) << 48);
}

// Rounds a wide pixel down to ARGB32 after adding the threshold (T + 0.5) / 64 of a level. Each
// lane is at most 255 × 256, so the sum stays within its 16 bits.
inline std::uint32_t ditheredPixel(WidePixel wide, int threshold) {
    const WidePixel t = static_cast<WidePixel>(threshold * 4 + 2) * 0x0001000100010001ULL;
    const WidePixel s = wide + t;
    return static_cast<std::uint32_t>(((s >> 8) & 0xFF) | ((s >> 16) & 0xFF00) |
                                      ((s >> 24) & 0xFF0000) | ((s >> 32) & 0xFF000000));
}

// The plain formula for one straight colour: floor(channel × 255 + (T + 0.5) / 64).
inline std::uint32_t ditheredPixelReference(const Rgba& c, int threshold) {
    auto clamp01 = [](double v) { return v > 0 ? (v < 1 ? v : 1.0) : 0.0; };
    const double a = clamp01(c.a);
    const double offset = (threshold + 0.5) / kDitherPeriod;
    const auto level = [&](double v) { return static_cast<std::uint32_t>(v * 255 + offset); };
    return (level(a) << 24) | (level(clamp01(c.r) * a) << 16) | (level(clamp01(c.g) * a) << 8) |
           level(clamp01(c.b) * a);
}

}  // namespace tavelo::raster
