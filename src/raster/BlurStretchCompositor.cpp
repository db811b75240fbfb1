/*
 * Lays a stretched blur straight over 32-bit premultiplied pixels without storing the stretched
 * picture. A successful prepare must come first: it turns each area column into a left grid sample
 * with two weights, and empties the row caches. For each destination row, drawRows picks two
 * neighbouring grid rows, gets both from interpolatedRow (cached in the slot, or computed across
 * the full area width), blends them by the vertical weight and composites the result. The AVX2,
 * SSE2 and scalar loops share one row in that order, each starting at the column where the one
 * before stopped.
 */
#include "raster/BlurStretchCompositor.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "raster/OpaqueBackground.h"
#include "raster/SimdSupport.h"

namespace tavelo::raster {

namespace {

// Cached rows hold value·64: the vertical blend's difference, doubled for the signed 16-bit
// multiply, still fits (2·255·64 < 32768).
constexpr float kRowScale = 64.0f;

// Enlarging puts the outermost destination centres outside the source: from 100 to 200 columns,
// column 0 maps to 0.5·0.5 − 0.5 = −0.25, which becomes 0. The size must be at least 1, or the
// clamp's bounds cross.
double clampToPixelCentres(double v, int size) {
    return std::clamp(v, 0.0, double(size - 1));
}

// One pixel of drawRows' arithmetic, for the tail and for builds without SSE2. `a` and `b` are the
// cached values of the upper and lower grid rows, `wy` the lower one's weight in 1/32768.
std::uint32_t blendPixel(const std::int16_t* a, const std::int16_t* b, int wy, std::uint32_t dst) {
    int s[4];
    for (int c = 0; c < 4; ++c) {
        // Doubling the difference lets a shift by 16 divide by 32768, as the vector loops'
        // high-half multiply does. For a = 6400 (100), b = 12800 (200) and wy = 16384, diff2 is
        // 12800, the product adds 3200, and v = 9600 rounds to 150.
        const int diff2 = static_cast<std::int16_t>((b[c] - a[c]) * 2);
        const int v = a[c] + ((diff2 * wy) >> 16);
        s[c] = std::clamp((v + 32) >> 6, 0, 255);
    }
    const int inverseAlpha = 255 - s[3];
    std::uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        // Adding 128 and folding the high byte back in divides by 255 with rounding, without a
        // division: 200 · 100 gives 20128, then (20128 + 78) >> 8 = 78, where the exact quotient
        // is 78.43.
        int t = static_cast<int>((dst >> (8 * c)) & 0xff) * inverseAlpha + 128;
        t = (t + (t >> 8)) >> 8;
        // The sum can pass 255 when rounding leaves a colour just above its alpha: s = 101 with
        // alpha 100 over 255 gives 101 + 155 = 256, which would carry into the next channel.
        out |= static_cast<std::uint32_t>(std::min(s[c] + t, 255)) << (8 * c);
    }
    return out;
}

#ifdef TAVELO_RASTER_AVX2
// Four columns at a time: each column's two grid samples are adjacent, as are its two weights
// (each repeated four times), so one multiply covers both and the lane halves are then added.
__attribute__((target("avx2"))) int interpolateAvx2(const float* grid, const int* index,
                                                    const float* weights, int width,
                                                    std::int16_t* out) {
    int i = 0;
    for (; i + 4 <= width; i += 4) {
        __m256i v[2];
        for (int h = 0; h < 2; ++h) {
            const int c = i + 2 * h;
            // One load takes eight floats, the left and right samples of a column, so index + 1
            // must still be inside the grid. The limit on the index in prepare guarantees that.
            const __m256 a = _mm256_mul_ps(_mm256_loadu_ps(grid + 4 * index[c]),
                                           _mm256_loadu_ps(weights + 8 * c));
            const __m256 b = _mm256_mul_ps(_mm256_loadu_ps(grid + 4 * index[c + 1]),
                                           _mm256_loadu_ps(weights + 8 * c + 8));
            // Gathers both columns' left products in one vector and their right products in the
            // other, so a single addition finishes two columns.
            const __m256 sum = _mm256_add_ps(_mm256_permute2f128_ps(a, b, 0x20),
                                             _mm256_permute2f128_ps(a, b, 0x31));
            v[h] = _mm256_cvtps_epi32(sum);
        }
        const __m256i packed = _mm256_packs_epi32(v[0], v[1]);  // columns 0, 2, 1, 3 by lane
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i),
                            _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0)));
    }
    return i;
}

// The vertical blend of 4 pixels' cached values, rounded to 8 bits (kept in 16-bit lanes).
__attribute__((target("avx2"))) inline __m256i blendRowsAvx2(const std::int16_t* a,
                                                             const std::int16_t* b,
                                                             __m256i weight) {
    const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
    const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
    const __m256i diff2 = _mm256_slli_epi16(_mm256_sub_epi16(vb, va), 1);
    const __m256i v = _mm256_add_epi16(va, _mm256_mulhi_epi16(diff2, weight));
    return _mm256_srai_epi16(_mm256_add_epi16(v, _mm256_set1_epi16(32)), 6);
}

// s + d·(255 − alpha of s)/255, rounded, for 4 pixels in 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i overAvx2(__m256i s, __m256i d) {
    __m256i a = _mm256_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm256_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    // The lanes must be read as unsigned: 255 · 255 + 128 = 65153, and adding its high byte gives
    // 65407, which still fits 16 bits but not a signed lane. Hence the logical shifts below.
    __m256i t = _mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), a));
    t = _mm256_add_epi16(t, _mm256_set1_epi16(128));
    t = _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
    return _mm256_add_epi16(s, t);
}

// Handles whole groups of eight pixels and returns how many it finished; the caller draws the
// rest. `upper` and `lower` must already point at the cached values of the pixel at `line`.
__attribute__((target("avx2"))) int blendAvx2(const std::int16_t* upper, const std::int16_t* lower,
                                              int wy, std::uint32_t* line, int width) {
    const __m256i weight = _mm256_set1_epi16(static_cast<short>(wy));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ones = _mm256_set1_epi8(-1);
    int i = 0;
    for (; i + 8 <= width; i += 8) {
        // lo holds pixels 0-1 and 2-3 in its lanes, hi 4-5 and 6-7; the packs interleave the
        // lanes, which the 64-bit permutes undo.
        const __m256i lo = blendRowsAvx2(upper + 4 * i, lower + 4 * i, weight);
        const __m256i hi = blendRowsAvx2(upper + 4 * i + 16, lower + 4 * i + 16, weight);
        const __m256i s =
            _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), _MM_SHUFFLE(3, 1, 2, 0));
        auto* p = reinterpret_cast<__m256i*>(line + i);
        // The mask keeps the top byte of each pixel, its alpha. When all eight are 255 nothing of
        // the destination shows through, so it need not be read.
        const unsigned alphaOnes =
            static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(s, ones))) & 0x88888888u;
        if (alphaOnes == 0x88888888u) {
            _mm256_storeu_si256(p, s);
            continue;
        }
        // All-zero pixels leave the destination as it is, so the write is skipped too.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(s, zero)) == -1) {
            continue;
        }
        // Swaps the middle quarters beforehand, so that the per-lane unpacks give pixels 0-3 and
        // 4-7 in the same lane order as lo and hi.
        const __m256i d = _mm256_permute4x64_epi64(_mm256_loadu_si256(p), _MM_SHUFFLE(3, 1, 2, 0));
        const __m256i outLo = overAvx2(lo, _mm256_unpacklo_epi8(d, zero));
        const __m256i outHi = overAvx2(hi, _mm256_unpackhi_epi8(d, zero));
        _mm256_storeu_si256(p, _mm256_permute4x64_epi64(_mm256_packus_epi16(outLo, outHi),
                                                        _MM_SHUFFLE(3, 1, 2, 0)));
    }
    return i;
}
#endif

}  // namespace

bool BlurStretchCompositor::prepare(const DecimatedGaussianBlur& blur, QSize srcSize, QSize dstSize,
                                    const QRect& area, int threads) {
    // Only the address is kept, so the blur must outlive every drawRows call that follows.
    blur_ = &blur;
    src_ = srcSize;
    dst_ = dstSize;
    area_ = area;
    const int width = area.width();
    try {
        columnIndex_.assign(width, 0);
        columnWeights_.assign(static_cast<std::size_t>(width) * 8, 0.0f);
        // Fresh workspaces also reset the row indices to −1. Rows kept from an earlier prepare
        // would otherwise be taken for rows of the new blur.
        workspaces_.assign(threads, Workspace{});
        for (Workspace& ws : workspaces_) {
            ws.gridRow.assign(blur.rowFloats(), 0.0f);
            for (auto& row : ws.rows) {
                row.assign(static_cast<std::size_t>(width) * 4 + 8, 0);
            }
        }
    } catch (const std::bad_alloc&) {
        // Some tables may already have been resized by now, so nothing may be drawn until a later
        // prepare succeeds.
        return false;
    }

    const double k = blur.factor();
    const double scale = double(src_.width()) / dst_.width();
    for (int i = 0; i < width; ++i) {
        const int x = area.left() + i;
        const double sx = clampToPixelCentres((x + 0.5) * scale - 0.5, src_.width());
        const double g = (sx - blur.origin()) / k;
        // Stopping at the second-last sample keeps a right neighbour available: with 10 samples
        // and g = 9, i0 is 8 and f is 1. There is no lower limit, so the grid must start at or
        // before source position 0.
        const int i0 = std::min(static_cast<int>(std::floor(g)), blur.gridWidth() - 2);
        const double f = g - i0;
        columnIndex_[i] = i0;
        std::fill_n(columnWeights_.begin() + 8 * i, 4, static_cast<float>(kRowScale * (1 - f)));
        std::fill_n(columnWeights_.begin() + 8 * i + 4, 4, static_cast<float>(kRowScale * f));
    }
    return true;
}

// Returns grid row j at the area's columns, computing it only if neither slot holds it. The
// pointer stays good until its slot is reused, which is why each call names the other row of the
// pair as `keep`. With rows 4 and 5 cached, asking for 6 while keeping 5 overwrites 4.
const std::int16_t* BlurStretchCompositor::interpolatedRow(int j, Workspace& ws, int keep) const {
    for (int s = 0; s < 2; ++s) {
        if (ws.rowIndex[s] == j) {
            return ws.rows[s].data();
        }
    }
    // Reuse the slot that does not hold the row the caller still needs.
    const int slot = ws.rowIndex[0] == keep ? 1 : 0;
    ws.rowIndex[slot] = j;
    float* grid = ws.gridRow.data();
    blur_->gridRow(j, grid);
    // Done before interpolation, so the cost is per grid sample and not per destination column.
    for (int s = 0; s < blur_->gridWidth(); ++s) {
        makeOpaque(grid + 4 * s);
    }

    std::int16_t* out = ws.rows[slot].data();
    const int width = area_.width();
    const int* index = columnIndex_.data();
    const float* weight = columnWeights_.data();
    int i = 0;
#ifdef TAVELO_RASTER_AVX2
    // For a width of 15, AVX2 does 12 columns, SSE2 the next 2 and the scalar loop the last.
    if (hasAvx2()) {
        i = interpolateAvx2(grid, index, weight, width, out);
    }
#endif
#ifdef TAVELO_RASTER_SSE2
    for (; i + 2 <= width; i += 2) {
        __m128i v[2];
        for (int h = 0; h < 2; ++h) {
            const float* p = grid + 4 * index[i + h];
            const float* wc = weight + 8 * (i + h);
            const __m128 value = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(p), _mm_loadu_ps(wc)),
                                            _mm_mul_ps(_mm_loadu_ps(p + 4), _mm_loadu_ps(wc + 4)));
            v[h] = _mm_cvtps_epi32(value);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), _mm_packs_epi32(v[0], v[1]));
    }
#endif
    for (; i < width; ++i) {
        const float* p = grid + 4 * index[i];
        for (int c = 0; c < 4; ++c) {
            const float value = p[c] * weight[8 * i] + p[c + 4] * weight[8 * i + 4];
            out[4 * i + c] = static_cast<std::int16_t>(std::clamp(std::lrint(value), 0L, 32767L));
        }
    }
    return out;
}

// QRect's right edge is inclusive, hence the + 1 for a half-open range.
void BlurStretchCompositor::drawRows(std::uint8_t* bits, qsizetype bytesPerLine, int yBegin,
                                     int yEnd, int slot) const {
    drawRows(bits, bytesPerLine, yBegin, yEnd, area_.left(), area_.right() + 1, slot);
}

void BlurStretchCompositor::drawRows(std::uint8_t* bits, qsizetype bytesPerLine, int yBegin,
                                     int yEnd, int xBegin, int xEnd, int slot) const {
    // The method is const but rewrites this workspace's cache, so two threads must never share a
    // slot at the same time.
    Workspace& ws = workspaces_[slot];
    const DecimatedGaussianBlur& blur = *blur_;
    const double scale = double(src_.height()) / dst_.height();
    xBegin = std::max(xBegin, area_.left());
    xEnd = std::min(xEnd, area_.right() + 1);
    const int width = xEnd - xBegin;
    if (width <= 0) {
        return;
    }
    // Cached rows start at the area's left edge whatever columns are asked for, so a narrower
    // range skips into them, four values per pixel.
    const int skip = xBegin - area_.left();

    for (int y = yBegin; y < yEnd; ++y) {
        const double sy = clampToPixelCentres((y + 0.5) * scale - 0.5, src_.height());
        const double g = (sy - blur.origin()) / blur.factor();
        const int j0 = std::min(static_cast<int>(std::floor(g)), blur.gridHeight() - 2);
        // A weight of 32768 would turn negative in a signed 16-bit lane. It arises when g − j0
        // reaches 1, as on the last grid row; 32767 costs at most one cached unit, 1/64 of a
        // level.
        const int wy = std::min(static_cast<int>(std::lround((g - j0) * 32768)), 32767);
        // Neighbouring destination rows often need the same pair: at equal sizes and a factor of
        // 4, g grows by 0.25 per row, so about four rows reuse it.
        const std::int16_t* upper = interpolatedRow(j0, ws, j0 + 1) + 4 * skip;
        const std::int16_t* lower = interpolatedRow(j0 + 1, ws, j0) + 4 * skip;
        // `bits` is the image's first pixel, not the area's, and y is not clipped as the columns
        // are, so the caller must keep the rows inside the image.
        auto* line = reinterpret_cast<std::uint32_t*>(bits + y * bytesPerLine) + xBegin;

        int i = 0;
#ifdef TAVELO_RASTER_AVX2
        if (hasAvx2()) {
            i = blendAvx2(upper, lower, wy, line, width);
        }
#endif
#ifdef TAVELO_RASTER_SSE2
        const __m128i weight = _mm_set1_epi16(static_cast<short>(wy));
        const __m128i round6 = _mm_set1_epi16(32);
        const __m128i c255 = _mm_set1_epi16(255);
        const __m128i c128 = _mm_set1_epi16(128);
        const __m128i zero = _mm_setzero_si128();
        const __m128i ones = _mm_set1_epi8(-1);
        auto blend = [&](const std::int16_t* a, const std::int16_t* b) {
            const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
            const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
            const __m128i diff2 = _mm_slli_epi16(_mm_sub_epi16(vb, va), 1);
            const __m128i v = _mm_add_epi16(va, _mm_mulhi_epi16(diff2, weight));
            return _mm_srai_epi16(_mm_add_epi16(v, round6), 6);
        };
        auto over = [&](__m128i s, __m128i d) {
            // dst·(255 − alpha)/255, rounded, per channel of two pixels.
            __m128i a = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
            a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
            __m128i t = _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(c255, a)), c128);
            t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
            return _mm_add_epi16(s, t);
        };
        for (; i + 4 <= width; i += 4) {
            const __m128i lo = blend(upper + 4 * i, lower + 4 * i);
            const __m128i hi = blend(upper + 4 * i + 8, lower + 4 * i + 8);
            const __m128i s = _mm_packus_epi16(lo, hi);
            auto* p = reinterpret_cast<__m128i*>(line + i);
            // The same shortcuts as in the AVX2 loop, for four pixels: 0x8888 selects their alpha
            // bytes.
            const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi8(s, ones)) & 0x8888;
            if (opaque == 0x8888) {
                _mm_storeu_si128(p, s);
                continue;
            }
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(s, zero)) == 0xffff) {
                continue;
            }
            const __m128i d = _mm_loadu_si128(p);
            const __m128i outLo = over(lo, _mm_unpacklo_epi8(d, zero));
            const __m128i outHi = over(hi, _mm_unpackhi_epi8(d, zero));
            _mm_storeu_si128(p, _mm_packus_epi16(outLo, outHi));
        }
#endif
        for (; i < width; ++i) {
            line[i] = blendPixel(upper + 4 * i, lower + 4 * i, wy, line[i]);
        }
    }
}

}  // namespace tavelo::raster
