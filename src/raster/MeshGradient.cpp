#include "raster/MeshGradient.h"

#include "raster/DitherPattern.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tavelo::raster {

namespace {

// The 1-D interpolant both axes use, through three values v0, v1, v2 at s = 0, ½, 1.
//
// Each half is a cubic Hermite segment in its local parameter τ (τ = 2s on the first half,
// 2s − 1 on the second), with Catmull-Rom-style tangents measured per half (d/dτ):
//   m0 = v1 − v0          at s = 0  (one-sided)
//   m1 = (v2 − v0) / 2    at s = ½  (central)
//   m2 = v2 − v1          at s = 1  (one-sided)
//   first half:  f = h00(τ)·v0 + h10(τ)·m0 + h01(τ)·v1 + h11(τ)·m1
//   second half: f = h00(τ)·v1 + h10(τ)·m1 + h01(τ)·v2 + h11(τ)·m2
//   h00 = 2τ³ − 3τ² + 1,  h10 = τ³ − 2τ² + τ,  h01 = −2τ³ + 3τ²,  h11 = τ³ − τ²
// Both halves meet at s = ½ with value v1 and slope v2 − v0 (per unit s), so the curve is C1.
// It is linear in the values, so it reduces to three weights per s, summing to 1:
//   first half:  w0 = h00 − h10 − h11/2,  w1 = h01 + h10,  w2 = h11/2
//   second half: w0 = −h10/2,  w1 = h00 − h11,  w2 = h01 + h10/2 + h11
// The curve can overshoot (values 0, 0, 1 dip to −1/16 at s = ¼, at most about 7.4% of a step);
// the clamp of the final colour absorbs that where it would leave the valid range.
struct Weights {
    double w0;
    double w1;
    double w2;
};

Weights weightsAt(double s) {
    s = std::clamp(s, 0.0, 1.0);
    const bool firstHalf = s < 0.5;
    const double t = firstHalf ? 2 * s : 2 * s - 1;
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double h00 = 2 * t3 - 3 * t2 + 1;
    const double h10 = t3 - 2 * t2 + t;
    const double h01 = -2 * t3 + 3 * t2;
    const double h11 = t3 - t2;
    if (firstHalf) {
        return {h00 - h10 - h11 / 2, h01 + h10, h11 / 2};
    }
    return {-h10 / 2, h00 - h11, h01 + h10 / 2 + h11};
}

// A control colour as premultiplied components in 0…1, in the order a, r, g, b.
struct Premultiplied {
    double c[4];
};

double clampUnit(float v) {
    // Written so that NaN also lands on 0.
    return v > 0 ? (v < 1 ? v : 1.0) : 0.0;
}

std::array<Premultiplied, 9> premultipliedControls(const MeshGradient& mesh) {
    std::array<Premultiplied, 9> out;
    for (int k = 0; k < 9; ++k) {
        const Rgba& c = mesh.colors[k];
        const double a = clampUnit(c.a);
        out[k] = {{a, clampUnit(c.r) * a, clampUnit(c.g) * a, clampUnit(c.b) * a}};
    }
    return out;
}

QRect writableArea(const QImage& dst, const QRect& area) {
    if (dst.isNull() || dst.format() != QImage::Format_ARGB32_Premultiplied) {
        return {};
    }
    return area.intersected(dst.rect());
}

std::uint32_t* rowAt(QImage& dst, int y) {
    return reinterpret_cast<std::uint32_t*>(dst.scanLine(y));
}

std::uint32_t pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// The fast path works in 16-bit fixed point, eight pixels to a vector register on plain x86-64.
// Column weights are Q15, the per-row differences Q6 levels, and a high-half multiply
// (a·b >> 16) of the two lands on Q5 levels, the unit of the sums. Everything fits in 16 bits:
// weights lie in [−0.075, 1] (1 saturates one step short), the collapsed control values in
// [−0.075, 1.075] of full scale so their differences within ±1.15 × 255 levels, and the
// interpolated values within about [−0.15, 1.15] of full scale. Rounding of all of it stays
// under 0.1 level, so the result is within one level of the reference.
constexpr double kWeightOne = 32768;
constexpr double kDeltaOne = 64;
constexpr double kLevelOne = 32;
constexpr int kLevelShift = 5;
constexpr int kBlock = 32;

std::int16_t toFixed(double v, double one) {
    return static_cast<std::int16_t>(std::clamp(std::lround(v * one), -32768L, 32767L));
}

// One row's channels (a, r, g, b) as v1 and the differences v0 − v1, v2 − v1 of the row's three
// collapsed control values.
struct RowTerms {
    std::int16_t base[4];
    std::int16_t d0[4];
    std::int16_t d2[4];
};

// Plain loops over a fixed count of 16-bit lanes: GCC vectorises them at -O2 (pmulhw, pmaxsw,
// pminsw, and unpacks for the packing), where it skips loops of unknown length. The loops are
// integer-only, so every build of them gives identical pixels; the AVX2 build, picked when the
// program loads on a CPU that has it, does sixteen pixels a register and fills a mesh about 1.7
// times as fast.
__attribute__((target_clones("avx2", "default"))) void meshBlock(
    const std::int16_t* __restrict w0, const std::int16_t* __restrict w2,
    const std::int16_t* __restrict rounding, const RowTerms& terms, std::uint32_t* __restrict out) {
    std::int16_t v[4][kBlock];
    for (int ch = 0; ch < 4; ++ch) {
        const std::int16_t base = terms.base[ch];
        const std::int16_t d0 = terms.d0[ch];
        const std::int16_t d2 = terms.d2[ch];
        for (int k = 0; k < kBlock; ++k) {
            v[ch][k] =
                static_cast<std::int16_t>(base + ((w0[k] * d0) >> 16) + ((w2[k] * d2) >> 16));
        }
    }
    // Alpha is clamped to 0…1, colour to 0…alpha; then every channel of a pixel gets the same
    // rounding offset (half a level, or the pixel's dither threshold), so colour stays within
    // alpha.
    constexpr std::int16_t lo = 0;
    constexpr std::int16_t hi = static_cast<std::int16_t>(255 * kLevelOne);
    for (int k = 0; k < kBlock; ++k) {
        std::int16_t a = v[0][k] < lo ? lo : v[0][k];
        a = a > hi ? hi : a;
        v[0][k] = static_cast<std::int16_t>(a + rounding[k]);
        for (int ch = 1; ch < 4; ++ch) {
            std::int16_t c = v[ch][k] < lo ? lo : v[ch][k];
            v[ch][k] = static_cast<std::int16_t>((c > a ? a : c) + rounding[k]);
        }
    }
    for (int k = 0; k < kBlock; ++k) {
        out[k] = pack(static_cast<std::uint16_t>(v[0][k]) >> kLevelShift,
                      static_cast<std::uint16_t>(v[1][k]) >> kLevelShift,
                      static_cast<std::uint16_t>(v[2][k]) >> kLevelShift,
                      static_cast<std::uint16_t>(v[3][k]) >> kLevelShift);
    }
}

}  // namespace

// colour(u, v) = Σ_j Σ_i wv_j · wu_i · P[3j + i] over the premultiplied controls, with the weights
// of weightsAt() per axis; then alpha clamped to 0…1, colour to 0…alpha, each rounded to a level
// (or, dithered, floor(level + (T + 0.5) / 64) with the threshold T of the pixel's x).
void fillMeshGradientReference(QImage& dst, const QRect& area, const MeshGradient& mesh) {
    const QRect r = writableArea(dst, area);
    if (r.isEmpty()) {
        return;
    }
    const auto controls = premultipliedControls(mesh);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const Weights wv = weightsAt((y + 0.5) / dst.height());
        const double rowWeights[3] = {wv.w0, wv.w1, wv.w2};
        std::uint32_t* row = rowAt(dst, y);
        for (int x = r.left(); x <= r.right(); ++x) {
            const Weights wu = weightsAt((x + 0.5) / dst.width());
            const double columnWeights[3] = {wu.w0, wu.w1, wu.w2};
            double v[4] = {0, 0, 0, 0};
            for (int j = 0; j < 3; ++j) {
                for (int i = 0; i < 3; ++i) {
                    for (int ch = 0; ch < 4; ++ch) {
                        v[ch] += columnWeights[i] * rowWeights[j] * controls[j * 3 + i].c[ch];
                    }
                }
            }
            const double a = std::clamp(v[0], 0.0, 1.0);
            const double offset =
                mesh.dithered ? (lineDitherThreshold(x) + 0.5) / kDitherPeriod : 0.5;
            const auto level = [&](double u) {
                return static_cast<std::uint32_t>(u * 255 + offset);
            };
            row[x] = pack(level(a), level(std::clamp(v[1], 0.0, a)),
                          level(std::clamp(v[2], 0.0, a)), level(std::clamp(v[3], 0.0, a)));
        }
    }
}

void fillMeshGradient(QImage& dst, const QRect& area, const MeshGradient& mesh) {
    const QRect r = writableArea(dst, area);
    if (r.isEmpty()) {
        return;
    }
    const auto controls = premultipliedControls(mesh);
    const int x0 = r.left();
    const int n = r.width();
    const int padded = (n + kBlock - 1) / kBlock * kBlock;

    // Per column only w0 and w2 are kept: with w1 = 1 − w0 − w2 a channel is
    // v1 + w0·(v0 − v1) + w2·(v2 − v1).
    std::vector<std::int16_t> columnW0(padded, 0);
    std::vector<std::int16_t> columnW2(padded, 0);
    for (int i = 0; i < n; ++i) {
        const Weights wu = weightsAt((x0 + i + 0.5) / dst.width());
        columnW0[i] = toFixed(wu.w0, kWeightOne);
        columnW2[i] = toFixed(wu.w2, kWeightOne);
    }

    // The rounding offsets in the sums' unit: half a level, or the dither thresholds along x (at
    // the 1/32-level resolution of the sums), laid out so that the kBlock thresholds from any
    // x & 63 on are contiguous.
    std::array<std::int16_t, kBlock> half;
    half.fill(static_cast<std::int16_t>(kLevelOne / 2));
    std::array<std::int16_t, kDitherPeriod + kBlock> ditherLevels{};
    for (int k = 0; k < kDitherPeriod + kBlock; ++k) {
        ditherLevels[k] = static_cast<std::int16_t>(ditherLine()[k] * static_cast<int>(kLevelOne) /
                                                    kDitherPeriod);
    }

    for (int y = r.top(); y <= r.bottom(); ++y) {
        // Collapse the rows of control points onto this row: three values per channel along u.
        const Weights wv = weightsAt((y + 0.5) / dst.height());
        RowTerms terms;
        for (int ch = 0; ch < 4; ++ch) {
            double v[3];
            for (int i = 0; i < 3; ++i) {
                v[i] = 255 * (wv.w0 * controls[i].c[ch] + wv.w1 * controls[3 + i].c[ch] +
                              wv.w2 * controls[6 + i].c[ch]);
            }
            terms.base[ch] = toFixed(v[1], kLevelOne);
            terms.d0[ch] = toFixed(v[0] - v[1], kDeltaOne);
            terms.d2[ch] = toFixed(v[2] - v[1], kDeltaOne);
        }
        std::uint32_t* out = rowAt(dst, y) + x0;
        const auto roundingAt = [&](int i) {
            return mesh.dithered ? ditherLevels.data() + ((x0 + i) & (kDitherPeriod - 1))
                                 : half.data();
        };
        int i = 0;
        for (; i + kBlock <= n; i += kBlock) {
            meshBlock(columnW0.data() + i, columnW2.data() + i, roundingAt(i), terms, out + i);
        }
        if (i < n) {
            std::uint32_t tail[kBlock];
            meshBlock(columnW0.data() + i, columnW2.data() + i, roundingAt(i), terms, tail);
            std::memcpy(out + i, tail, (n - i) * sizeof(std::uint32_t));
        }
    }
}

}  // namespace tavelo::raster
