#include "raster/DecimatedGaussianBlur.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "raster/SimdSupport.h"

namespace tavelo::raster {

namespace {

// sigma/k stays at least this, in grid steps. Smaller means a cheaper blur but a coarser grid, and
// the bilinear read's error grows as 1/(sigma/k)². With the tent prefilter, 3 keeps sharp test
// images within 2 steps of the exact blur.
constexpr double kMinGridSigma = 3.0;
// Larger sigmas change nothing visible on a screenshot and would only make the kernel huge.
constexpr double kMaxSigma = 512.0;
constexpr int kMaxFactor = static_cast<int>(kMaxSigma / kMinGridSigma);
// A coarse sample's tent spans at most 2k source rows; with weights up to 2k, 255·2k² fits int32.
constexpr int kMaxTentRows = 2 * kMaxFactor;
// The coarse rows are stored as value·128 in int16: 1/256 of a step, and 255·128 still fits.
constexpr float kStoreScale = 128.0f;
// The vertical pass multiplies those in 16-bit fixed point: weights in 1/16384, so that a sum of
// 32640·16384 stays inside int32 and the centre weight of any kernel fits int16.
constexpr int kWeightOne = 1 << 14;
// sigma/k stays below 2·kMinGridSigma, so the kernel's radius ceil(4·sigma/k) stays within this.
constexpr int kMaxRadius = static_cast<int>(8 * kMinGridSigma);

int ceilDiv(int a, int b) {
    return (a + b - 1) / b;
}

#ifdef TAVELO_RASTER_AVX2
__attribute__((target("avx2"))) int widenRowAvx2(const std::uint32_t* line, int width,
                                                 std::uint32_t alphaOr, float* out) {
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(alphaOr));
    int x = 0;
    for (; x + 2 <= width; x += 2) {
        const __m128i p =
            _mm_or_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + x)), alpha);
        _mm256_storeu_ps(out + 4 * x, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(p)));
    }
    return x;
}

// Weighted sums of source rows taken in pairs (weights packed as w0 | w1 << 16), per byte, into
// int32; the madd multiplies each pair's two bytes with their weights and adds them.
__attribute__((target("avx2"))) int tentRowsAvx2(const uchar* const* lines, const int* pairWeights,
                                                 int pairs, int n, std::uint32_t alphaOr,
                                                 std::int32_t* sums) {
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(alphaOr));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m256i lo = _mm256_setzero_si256();
        __m256i hi = _mm256_setzero_si256();
        for (int p = 0; p < pairs; ++p) {
            const __m128i a = _mm_or_si128(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(lines[2 * p] + i)), alpha);
            const __m128i b = _mm_or_si128(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(lines[2 * p + 1] + i)), alpha);
            const __m256i w = _mm256_set1_epi32(pairWeights[p]);
            lo = _mm256_add_epi32(
                lo, _mm256_madd_epi16(_mm256_cvtepu8_epi16(_mm_unpacklo_epi8(a, b)), w));
            hi = _mm256_add_epi32(
                hi, _mm256_madd_epi16(_mm256_cvtepu8_epi16(_mm_unpackhi_epi8(a, b)), w));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + i), lo);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + i + 8), hi);
    }
    return i;
}

// The horizontal tent over int32 column sums, two pixels at a time: the low half of the
// accumulator takes the even pixels from `begin`, the high half the odd ones. `weights` is indexed
// by 4·x.
__attribute__((target("avx2"))) int tentColumnsAvx2(const std::int32_t* sums, const float* weights,
                                                    int begin, int end, __m128* even, __m128* odd) {
    __m256 acc = _mm256_setzero_ps();
    int x = begin;
    for (; x + 2 <= end; x += 2) {
        const __m256 v =
            _mm256_cvtepi32_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + 4 * x)));
        acc = _mm256_add_ps(acc, _mm256_mul_ps(_mm256_loadu_ps(weights + 4 * x), v));
    }
    *even = _mm256_castps256_ps128(acc);
    *odd = _mm256_extractf128_ps(acc, 1);
    return x;
}

// Outputs [0, count) of the horizontal pass, two pixels at a time; output i is centred on
// padded sample pad + i.
__attribute__((target("avx2"))) int horizontalRowAvx2(const float* d, int pad, int count,
                                                      const float* w, int radius,
                                                      std::int16_t* out) {
    int i = 0;
    for (; i + 2 <= count; i += 2) {
        const float* c = d + 4 * (pad + i);
        __m256 acc = _mm256_mul_ps(_mm256_set1_ps(w[0]), _mm256_loadu_ps(c));
        for (int t = 1; t <= radius; ++t) {
            const __m256 pair =
                _mm256_add_ps(_mm256_loadu_ps(c - 4 * t), _mm256_loadu_ps(c + 4 * t));
            acc = _mm256_add_ps(acc, _mm256_mul_ps(_mm256_set1_ps(w[t]), pair));
        }
        __m256i v = _mm256_cvtps_epi32(_mm256_mul_ps(acc, _mm256_set1_ps(kStoreScale)));
        v = _mm256_packs_epi32(v, v);  // both pixels' four channels, once per 128-bit lane
        v = _mm256_permute4x64_epi64(v, _MM_SHUFFLE(3, 1, 2, 0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), _mm256_castsi256_si128(v));
    }
    return i;
}

__attribute__((target("avx2"))) int verticalRowAvx2(const std::int16_t* const* upper,
                                                    const std::int16_t* const* lower,
                                                    const std::int16_t* w, int radius, int n,
                                                    float scale, float* out) {
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m256i lo = _mm256_setzero_si256();
        __m256i hi = _mm256_setzero_si256();
        for (int t = 0; t <= radius; ++t) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper[t] + i));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower[t] + i));
            const __m256i wt = _mm256_set1_epi16(w[t]);
            lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), wt));
            hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), wt));
        }
        // The unpacks work per 128-bit lane: lo holds values 0-3 and 8-11, hi 4-7 and 12-15.
        const __m256 s = _mm256_set1_ps(scale);
        _mm256_storeu_ps(
            out + i, _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_permute2x128_si256(lo, hi, 0x20)), s));
        _mm256_storeu_ps(
            out + i + 8,
            _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_permute2x128_si256(lo, hi, 0x31)), s));
    }
    return i;
}
#endif

}  // namespace

bool DecimatedGaussianBlur::prepare(const QImage& src, double sigma) {
    src_ = &src;
    opaque_ = src.format() == QImage::Format_RGB32;
    if (!(sigma > 0)) {
        sigma = 0;
    }
    sigma = std::min(sigma, kMaxSigma);

    k_ = sigma >= 2 * kMinGridSigma ? static_cast<int>(sigma / kMinGridSigma) : 1;
    coarseWidth_ = ceilDiv(src.width(), k_);
    coarseHeight_ = ceilDiv(src.height(), k_);
    stride_ = (gridWidth() * 4 + 15) / 16 * 16;

    // The tent adds (k²-1)/6 of variance (in source pixels) per axis, and 1/4 more for even k,
    // whose tent sits between pixels; reading the grid bilinearly adds t(1-t)·k² at fraction t,
    // against t(1-t) for the full-resolution read. Taking off the middle of that range,
    // (k²-1)/8, halves the worst case of the difference.
    const double k2 = double(k_) * k_;
    const double tent = (k2 - 1) / 6 + (k_ % 2 == 0 ? 0.25 : 0.0);
    const double variance = sigma * sigma - tent - (k2 - 1) / 8;
    gridSigma_ = sigma > 0 ? std::sqrt(std::max(variance, 0.0)) / k_ : 0;

    const int radius =
        gridSigma_ > 0 ? std::min(static_cast<int>(std::ceil(4 * gridSigma_)), kMaxRadius) : 0;
    try {
        weights_.assign(radius + 1, 0.0f);
        std::vector<double> w(radius + 1);
        double sum = 0;
        for (int t = 0; t <= radius; ++t) {
            w[t] = std::exp(-(double(t) * t) / (2 * gridSigma_ * gridSigma_));
            sum += t == 0 ? w[t] : 2 * w[t];
        }
        if (radius == 0) {
            w[0] = sum = 1;
        }
        verticalWeights_.assign(radius + 1, 0);
        int fixedSum = 0;
        for (int t = 0; t <= radius; ++t) {
            weights_[t] = static_cast<float>(w[t] / sum);
            verticalWeights_[t] = static_cast<std::int16_t>(std::lround(w[t] / sum * kWeightOne));
            fixedSum += t == 0 ? verticalWeights_[t] : 2 * verticalWeights_[t];
        }
        // The fixed-point weights must add up exactly, or flat areas would drift.
        verticalWeights_[0] =
            static_cast<std::int16_t>(verticalWeights_[0] + kWeightOne - fixedSum);
        horizontal_.assign(static_cast<std::size_t>(gridHeight()) * stride_, 0);
        zeroRow_.assign(stride_, 0);
        // Tent weight of offset m from the tent's first pixel, 2k - |2m - 3k + 1|, four times.
        tentWeights_.assign(static_cast<std::size_t>(3 * k_) * 4, 0.0f);
        for (int m = 0; m < 3 * k_; ++m) {
            const int w = std::max(0, 2 * k_ - std::abs(2 * m - 3 * k_ + 1));
            std::fill_n(tentWeights_.begin() + 4 * m, 4, static_cast<float>(w));
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void DecimatedGaussianBlur::loadGridRow(int j, float* out, std::vector<std::int32_t>& sums) const {
    const int sw = src_->width();
    const int sh = src_->height();
    const std::uint32_t alphaOr = opaque_ ? 0xff000000u : 0u;
    const int row = j - 1;  // the coarse row, -1 and coarseHeight_ lying just outside

    if (k_ == 1) {
        std::fill(out, out + 4 * gridWidth(), 0.0f);
        if (row < 0 || row >= sh) {
            return;
        }
        const auto* line = reinterpret_cast<const std::uint32_t*>(src_->constScanLine(row));
        out += 4;
        int x = 0;
#ifdef TAVELO_RASTER_AVX2
        if (hasAvx2()) {
            x = widenRowAvx2(line, sw, alphaOr, out);
        }
#endif
#ifdef TAVELO_RASTER_SSE2
        const __m128i zero = _mm_setzero_si128();
        const __m128i alpha = _mm_set1_epi32(static_cast<int>(alphaOr));
        for (; x + 4 <= sw; x += 4) {
            __m128i p =
                _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x)), alpha);
            const __m128i lo = _mm_unpacklo_epi8(p, zero);
            const __m128i hi = _mm_unpackhi_epi8(p, zero);
            float* o = out + 4 * x;
            _mm_storeu_ps(o, _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)));
            _mm_storeu_ps(o + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)));
            _mm_storeu_ps(o + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)));
            _mm_storeu_ps(o + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)));
        }
#endif
        for (; x < sw; ++x) {
            const std::uint32_t p = line[x] | alphaOr;
            for (int c = 0; c < 4; ++c) {
                out[4 * x + c] = static_cast<float>((p >> (8 * c)) & 0xff);
            }
        }
        return;
    }

    // The tent of coarse sample b is centred on its block's centre, c = b·k + (k-1)/2, and weighs
    // source pixel x by k - |x - c| (doubled below to stay in integers for even k). Its sum is k²
    // per axis; it reaches k pixels beyond the block on each side, so the samples just outside the
    // image (b = -1 and b = coarse size) are not zero.
    const int k = k_;
    const int centre2 = 2 * row * k + k - 1;
    const uchar* lines[kMaxTentRows + 2];
    int weights[kMaxTentRows + 2];
    int rows = 0;
    for (int y = std::max(0, row * k - k); y < std::min(sh, row * k + 2 * k); ++y) {
        const int w = 2 * k - std::abs(2 * y - centre2);
        if (w > 0) {
            lines[rows] = src_->constScanLine(y);
            weights[rows++] = w;
        }
    }
    if (rows % 2 == 1) {  // pair the odd row with itself at weight 0
        lines[rows] = lines[rows - 1];
        weights[rows++] = 0;
    }
    const int pairs = rows / 2;
    int pairWeights[kMaxTentRows / 2 + 1];
    for (int p = 0; p < pairs; ++p) {
        pairWeights[p] = weights[2 * p] | (weights[2 * p + 1] << 16);
    }

    const int n = sw * 4;
    int i = 0;
#ifdef TAVELO_RASTER_AVX2
    if (hasAvx2()) {
        i = tentRowsAvx2(lines, pairWeights, pairs, n, alphaOr, sums.data());
    }
#endif
#ifdef TAVELO_RASTER_SSE2
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i alpha = _mm_set1_epi32(static_cast<int>(alphaOr));
        for (; i + 16 <= n; i += 16) {
            __m128i acc[4] = {zero, zero, zero, zero};
            for (int p = 0; p < pairs; ++p) {
                const __m128i a = _mm_or_si128(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(lines[2 * p] + i)), alpha);
                const __m128i b = _mm_or_si128(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(lines[2 * p + 1] + i)), alpha);
                const __m128i w = _mm_set1_epi32(pairWeights[p]);
                const __m128i ab[2] = {_mm_unpacklo_epi8(a, b), _mm_unpackhi_epi8(a, b)};
                for (int h = 0; h < 2; ++h) {
                    acc[2 * h] = _mm_add_epi32(acc[2 * h],
                                               _mm_madd_epi16(_mm_unpacklo_epi8(ab[h], zero), w));
                    acc[2 * h + 1] = _mm_add_epi32(
                        acc[2 * h + 1], _mm_madd_epi16(_mm_unpackhi_epi8(ab[h], zero), w));
                }
            }
            for (int q = 0; q < 4; ++q) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(sums.data() + i + 4 * q), acc[q]);
            }
        }
    }
#endif
    for (; i < n; ++i) {
        std::int32_t sum = 0;
        for (int r = 0; r < rows; ++r) {
            sum += weights[r] * ((i & 3) == 3 && opaque_ ? 0xff : lines[r][i]);
        }
        sums[i] = sum;
    }

    // Horizontally, sample b's tent starts at x0 = b·k - k and weighs x0 + m by tentWeights_[m].
    // Even and odd m are summed apart, so that the SIMD widths all add in the same order.
    const float scale = 1.0f / (4.0f * float(k * k) * float(k * k));
    const float* tw = tentWeights_.data();
    for (int g = 0; g < gridWidth(); ++g) {
        const int x0 = (g - 2) * k;
        const int begin = std::max(0, x0);
        const int end = std::min(sw, x0 + 3 * k);
        int x = begin;
#ifdef TAVELO_RASTER_SSE2
        __m128 even = _mm_setzero_ps();
        __m128 odd = _mm_setzero_ps();
#ifdef TAVELO_RASTER_AVX2
        if (hasAvx2()) {
            x = tentColumnsAvx2(sums.data(), tw - 4 * x0, begin, end, &even, &odd);
        }
#endif
        for (; x + 2 <= end; x += 2) {
            const auto* v = reinterpret_cast<const __m128i*>(sums.data() + 4 * x);
            even = _mm_add_ps(even, _mm_mul_ps(_mm_loadu_ps(tw + 4 * (x - x0)),
                                               _mm_cvtepi32_ps(_mm_loadu_si128(v))));
            odd = _mm_add_ps(odd, _mm_mul_ps(_mm_loadu_ps(tw + 4 * (x + 1 - x0)),
                                             _mm_cvtepi32_ps(_mm_loadu_si128(v + 1))));
        }
        if (x < end) {
            const auto* v = reinterpret_cast<const __m128i*>(sums.data() + 4 * x);
            even = _mm_add_ps(even, _mm_mul_ps(_mm_loadu_ps(tw + 4 * (x - x0)),
                                               _mm_cvtepi32_ps(_mm_loadu_si128(v))));
        }
        _mm_storeu_ps(out + 4 * g, _mm_mul_ps(_mm_add_ps(even, odd), _mm_set1_ps(scale)));
#else
        float acc[2][4] = {};
        for (; x < end; ++x) {
            for (int c = 0; c < 4; ++c) {
                acc[(x - begin) % 2][c] +=
                    tw[4 * (x - x0) + c] * static_cast<float>(sums[4 * x + c]);
            }
        }
        for (int c = 0; c < 4; ++c) {
            out[4 * g + c] = (acc[0][c] + acc[1][c]) * scale;
        }
#endif
    }
}

bool DecimatedGaussianBlur::blurSourceRows(int begin, int end, std::vector<float>& scratch) {
    const int radius = this->radius();
    const int pad = radius;
    const std::size_t paddedFloats = static_cast<std::size_t>(gridWidth() + 2 * pad) * 4;
    std::vector<std::int32_t> sums;
    try {
        scratch.assign(paddedFloats, 0.0f);
        if (k_ > 1) {
            sums.assign(static_cast<std::size_t>(src_->width()) * 4, 0);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }

    const float* w = weights_.data();
    for (int row = begin; row < end; ++row) {
        float* d = scratch.data();
        loadGridRow(row, d + 4 * pad, sums);
        std::int16_t* out = horizontal_.data() + static_cast<std::size_t>(row) * stride_;
        // The zero padding stands for the transparent outside.
        int i = 0;
#ifdef TAVELO_RASTER_AVX2
        if (hasAvx2()) {
            i = horizontalRowAvx2(d, pad, gridWidth(), w, radius, out);
        }
#endif
        for (; i < gridWidth(); ++i) {
            const float* c = d + 4 * (pad + i);
#ifdef TAVELO_RASTER_SSE2
            __m128 acc = _mm_mul_ps(_mm_set1_ps(w[0]), _mm_loadu_ps(c));
            for (int t = 1; t <= radius; ++t) {
                const __m128 pair = _mm_add_ps(_mm_loadu_ps(c - 4 * t), _mm_loadu_ps(c + 4 * t));
                acc = _mm_add_ps(acc, _mm_mul_ps(_mm_set1_ps(w[t]), pair));
            }
            __m128i v = _mm_cvtps_epi32(_mm_mul_ps(acc, _mm_set1_ps(kStoreScale)));
            v = _mm_packs_epi32(v, v);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * i), v);
#else
            for (int ch = 0; ch < 4; ++ch) {
                float acc = w[0] * c[ch];
                for (int t = 1; t <= radius; ++t) {
                    acc += w[t] * (c[ch - 4 * t] + c[ch + 4 * t]);
                }
                const long v = std::lrint(acc * kStoreScale);
                out[4 * i + ch] = static_cast<std::int16_t>(std::clamp(v, 0L, 32767L));
            }
#endif
        }
    }
    return true;
}

void DecimatedGaussianBlur::gridRow(int j, float* out) const {
    const int radius = this->radius();
    const int centre = j;
    // Rows beyond the grid read the zero row. Each tap pairs the two rows at the same distance
    // (the centre row pairs with zeros), so one multiply-add handles both.
    const std::int16_t* upper[kMaxRadius + 1];
    const std::int16_t* lower[kMaxRadius + 1];
    auto rowPtr = [&](int r) {
        return r >= 0 && r < gridHeight()
                   ? horizontal_.data() + static_cast<std::size_t>(r) * stride_
                   : zeroRow_.data();
    };
    for (int t = 0; t <= radius; ++t) {
        upper[t] = rowPtr(centre - t);
        lower[t] = t > 0 ? rowPtr(centre + t) : zeroRow_.data();
    }
    const std::int16_t* w = verticalWeights_.data();
    const float scale = 1.0f / (kStoreScale * kWeightOne);

    int i = 0;
#ifdef TAVELO_RASTER_AVX2
    if (hasAvx2()) {
        i = verticalRowAvx2(upper, lower, w, radius, stride_, scale, out);
    }
#endif
#ifdef TAVELO_RASTER_SSE2
    for (; i + 8 <= stride_; i += 8) {
        __m128i lo = _mm_setzero_si128();
        __m128i hi = _mm_setzero_si128();
        for (int t = 0; t <= radius; ++t) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper[t] + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower[t] + i));
            const __m128i wt = _mm_set1_epi16(w[t]);
            lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), wt));
            hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), wt));
        }
        _mm_storeu_ps(out + i, _mm_mul_ps(_mm_cvtepi32_ps(lo), _mm_set1_ps(scale)));
        _mm_storeu_ps(out + i + 4, _mm_mul_ps(_mm_cvtepi32_ps(hi), _mm_set1_ps(scale)));
    }
#endif
    for (; i < stride_; ++i) {
        std::int32_t acc = 0;
        for (int t = 0; t <= radius; ++t) {
            acc += (upper[t][i] + lower[t][i]) * w[t];
        }
        out[i] = static_cast<float>(acc) * scale;
    }
}

}  // namespace tavelo::raster
