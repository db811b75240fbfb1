#include "raster/Noise.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tavelo::raster {

namespace {

// At full amount the grain reaches this many levels either way.
constexpr double kMaxLevels = 32;
constexpr int kBlock = 64;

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

// The grain repeats every kTile pixels both ways, as tiled grain overlays do: 65,536 values are far
// too many for the eye to find the repeat, and a tile of offsets made once per call spares the
// hash on every pixel.
constexpr int kTile = 256;

inline int grainAt(int x, int y) {
    return centredSample(positionHash(static_cast<std::uint32_t>(x & (kTile - 1)),
                                      static_cast<std::uint32_t>(y & (kTile - 1))));
}

// The offsets of the tile as byte lanes to add and to take away with saturation, the three colour
// channels of a pixel each, alpha untouched: for an opaque pixel, clamping to 0…alpha is then
// exactly what saturating byte arithmetic does.
struct ByteOffsets {
    std::vector<std::uint32_t> raise;
    std::vector<std::uint32_t> lower;
};

ByteOffsets byteOffsets(const std::vector<std::int8_t>& tile) {
    ByteOffsets o{std::vector<std::uint32_t>(tile.size()), std::vector<std::uint32_t>(tile.size())};
    for (std::size_t i = 0; i < tile.size(); ++i) {
        const int v = tile[i];
        o.raise[i] = static_cast<std::uint32_t>(std::max(v, 0)) * 0x010101u;
        o.lower[i] = static_cast<std::uint32_t>(std::max(-v, 0)) * 0x010101u;
    }
    return o;
}

// A block of kBlock pixels. Opaque blocks (nearly all) take saturating byte arithmetic, which
// vectorises to one add and one subtract per 32 bytes; a translucent pixel among them sends the
// block through withOffset.
__attribute__((target_clones("avx2", "default"))) void noiseBlock(
    std::uint32_t* __restrict out, const std::uint32_t* __restrict raise,
    const std::uint32_t* __restrict lower, const std::int8_t* __restrict offset) {
    std::uint32_t opaque = 0xFF000000u;
    for (int k = 0; k < kBlock; ++k) {
        opaque &= out[k];
    }
    if (opaque != 0xFF000000u) {
        for (int k = 0; k < kBlock; ++k) {
            out[k] = withOffset(out[k], offset[k]);
        }
        return;
    }
    auto* bytes = reinterpret_cast<std::uint8_t*>(out);
    const auto* up = reinterpret_cast<const std::uint8_t*>(raise);
    const auto* down = reinterpret_cast<const std::uint8_t*>(lower);
    for (int i = 0; i < 4 * kBlock; ++i) {
        const int raised = bytes[i] + up[i];
        const int v = (raised > 255 ? 255 : raised) - down[i];
        bytes[i] = static_cast<std::uint8_t>(v < 0 ? 0 : v);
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
            const double n = grainAt(x, y) / 32768.0;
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
    // amount · 32 levels per unit of n, in 16.16 fixed point over n's 2^15 steps; n · scale is
    // at most 2^15 · 2^16 · 32 / 2^15, inside 32 bits, and +2^15 rounds.
    const auto scale =
        static_cast<std::int32_t>(clampedAmount(amount) * kMaxLevels * 65536 / 32768 + 0.5);
    std::vector<std::int8_t> tile(std::size_t(kTile) * kTile);
    for (int ty = 0; ty < kTile; ++ty) {
        for (int tx = 0; tx < kTile; ++tx) {
            tile[std::size_t(ty) * kTile + tx] =
                static_cast<std::int8_t>((grainAt(tx, ty) * scale + (1 << 15)) >> 16);
        }
    }
    const ByteOffsets bytes = byteOffsets(tile);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(dst.scanLine(y));
        const std::size_t rowStart = std::size_t(y & (kTile - 1)) * kTile;
        const auto single = [&](int x) {
            row[x] = withOffset(row[x], tile[rowStart + (x & (kTile - 1))]);
        };
        int x = r.left();
        // Blocks start on a multiple of kBlock, which divides the tile, so none wraps.
        for (; x <= r.right() && x % kBlock != 0; ++x) {
            single(x);
        }
        for (; x + kBlock <= r.right() + 1; x += kBlock) {
            const std::size_t at = rowStart + (x & (kTile - 1));
            noiseBlock(row + x, bytes.raise.data() + at, bytes.lower.data() + at, tile.data() + at);
        }
        for (; x <= r.right(); ++x) {
            single(x);
        }
    }
}

}  // namespace tavelo::raster
