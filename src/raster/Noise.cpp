#include "raster/Noise.h"

#include <algorithm>
#include <cstdint>

namespace tavelo::raster {

namespace {

// At full amount the grain reaches this many levels either way.
constexpr double kMaxLevels = 32;
constexpr int kBlock = 16;

// A well-mixed 32-bit hash of the position (multiply-xorshift rounds); all that matters is that
// neighbouring pixels look unrelated.
inline std::uint32_t positionHash(std::uint32_t x, std::uint32_t y) {
    std::uint32_t h = x * 0x9E3779B1u ^ (y * 0x85EBCA77u + 0x165667B1u);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// n(x, y) in [−1, 1): the hash's top 16 bits, centred.
inline int centredSample(std::uint32_t h) {
    return static_cast<int>(h >> 16) - 32768;
}

double clampedAmount(double amount) {
    return amount > 0 ? std::min(amount, 1.0) : 0.0;
}

QRect writableArea(const QImage& dst, const QRect& area, double amount) {
    if (dst.isNull() || dst.format() != QImage::Format_ARGB32_Premultiplied ||
        clampedAmount(amount) == 0) {
        return {};
    }
    return area.intersected(dst.rect());
}

inline std::uint32_t withOffset(std::uint32_t p, int offset) {
    const int a = static_cast<int>(p >> 24);
    const auto channel = [&](int shift) {
        const int v = static_cast<int>((p >> shift) & 0xFF) + offset;
        return static_cast<std::uint32_t>(std::clamp(v, 0, a)) << shift;
    };
    return (p & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

// A fixed-count block, so the hashing vectorises (the AVX2 build multiplies eight lanes at once).
__attribute__((target_clones("avx2", "default"))) void noiseBlock(std::uint32_t* __restrict out,
                                                                  int x, std::uint32_t y,
                                                                  std::int32_t scale) {
    std::int32_t offset[kBlock];
    for (int k = 0; k < kBlock; ++k) {
        const int n = centredSample(positionHash(static_cast<std::uint32_t>(x + k), y));
        // n · scale is at most 2^15 · 2^16 · 32 / 2^15, inside 32 bits; +2^15 rounds.
        offset[k] = (n * scale + (1 << 15)) >> 16;
    }
    for (int k = 0; k < kBlock; ++k) {
        out[k] = withOffset(out[k], offset[k]);
    }
}

}  // namespace

void addNoiseReference(QImage& dst, const QRect& area, double amount) {
    const QRect r = writableArea(dst, area, amount);
    if (r.isEmpty()) {
        return;
    }
    const double a = clampedAmount(amount);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(dst.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const double n = centredSample(positionHash(x, y)) / 32768.0;
            const double offset = n * a * kMaxLevels;
            row[x] = withOffset(row[x], static_cast<int>(offset + (offset < 0 ? -0.5 : 0.5)));
        }
    }
}

void addNoise(QImage& dst, const QRect& area, double amount) {
    const QRect r = writableArea(dst, area, amount);
    if (r.isEmpty()) {
        return;
    }
    // amount · 32 levels per unit of n, in 16.16 fixed point over n's 2^15 steps.
    const auto scale =
        static_cast<std::int32_t>(clampedAmount(amount) * kMaxLevels * 65536 / 32768 + 0.5);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(dst.scanLine(y));
        int x = r.left();
        for (; x + kBlock <= r.right() + 1; x += kBlock) {
            noiseBlock(row + x, x, static_cast<std::uint32_t>(y), scale);
        }
        for (; x <= r.right(); ++x) {
            const int n = centredSample(positionHash(x, y));
            row[x] = withOffset(row[x], (n * scale + (1 << 15)) >> 16);
        }
    }
}

}  // namespace tavelo::raster
