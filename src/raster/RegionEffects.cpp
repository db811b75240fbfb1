#include "raster/RegionEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "raster/SimdSupport.h"

namespace tavelo::raster {

namespace {

// The part of the request that lies on the source, or nothing when there is no such part or the
// source is not one the effects read.
std::optional<QRect> regionOn(const QImage& source, const QRect& requested) {
    const QRect area = requested & source.rect();
    if (area.isEmpty() || source.depth() != 32) {
        return std::nullopt;
    }
    return area;
}

// ---- pixelation ------------------------------------------------------------------------------

double blockSize(double block) {
    return block >= 1 ? block : 1.0;
}

// The divisions of `length` pixels into runs of about `block`, as their starting offsets plus
// the end.
std::vector<int> divisions(int length, double block) {
    const int count = std::max(1, int(std::lround(length / block)));
    std::vector<int> edges(count + 1);
    for (int i = 0; i <= count; ++i) {
        edges[i] = int(std::lround(double(length) * i / count));
    }
    return edges;
}

int byteAt(std::uint32_t p, int c) {
    return int((p >> (8 * c)) & 0xFF);
}

const std::uint32_t* sourceLine(const QImage& source, int y) {
    return reinterpret_cast<const std::uint32_t*>(source.constScanLine(y));
}

// ---- blur ------------------------------------------------------------------------------------

struct BlurGeometry {
    QRect area;
    QRect read;  // the area with the blur's reach around it, cut to the source
    int radius = 1;
};

std::optional<BlurGeometry> blurGeometry(const QImage& source, const QRect& requested,
                                         double sigma) {
    const std::optional<QRect> area = regionOn(source, requested);
    if (!area || std::isnan(sigma)) {
        return std::nullopt;
    }
    const double s = sigma > 0 ? std::min(sigma, kMaxRegionBlurSigma) : 0.0;
    // Three box blurs of radius r have variance r(r + 1); this is the smallest r whose variance
    // exceeds sigma².
    const int r = std::max(1, int(std::lround(std::sqrt(s * s * 4 + 1) / 2)));
    const int reach = 3 * r;
    return BlurGeometry{*area, area->adjusted(-reach, -reach, reach, reach) & source.rect(), r};
}

// The nearest step, halves away from zero as std::lround has it (float + 0.5 is exact in double,
// so the floor is too), clamped to a byte.
int roundedByte(float v) {
    const double t = double(v) + 0.5;
    return t <= 0 ? 0 : (t >= 255 ? 255 : int(t));
}

// A premultiplied colour never exceeds its alpha; rounding may leave one a step above.
std::uint32_t clampedToAlpha(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    return (a << 24) | (std::min((p >> 16) & 0xFF, a) << 16) | (std::min((p >> 8) & 0xFF, a) << 8) |
           std::min(p & 0xFF, a);
}

// Pixels of one row as 4 floats each, the pixel's bytes in memory order.
void loadRow(const std::uint32_t* line, int w, float* out) {
    int x = 0;
#ifdef TAVELO_RASTER_SSE2
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= w; x += 4) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x));
        const __m128i low = _mm_unpacklo_epi8(bytes, zero);
        const __m128i high = _mm_unpackhi_epi8(bytes, zero);
        float* o = out + std::size_t(x) * 4;
        _mm_storeu_ps(o, _mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero)));
        _mm_storeu_ps(o + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero)));
        _mm_storeu_ps(o + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero)));
        _mm_storeu_ps(o + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero)));
    }
#endif
    for (; x < w; ++x) {
        for (int c = 0; c < 4; ++c) {
            out[std::size_t(x) * 4 + c] = float(byteAt(line[x], c));
        }
    }
}

#ifdef TAVELO_RASTER_SSE2
// roundedByte() of one pixel's 4 floats, as 4 int32: through double, as there.
inline __m128i roundedPixel(const float* p) {
    const __m128 v = _mm_loadu_ps(p);
    const __m128d half = _mm_set1_pd(0.5);
    const __m128i low = _mm_cvttpd_epi32(_mm_add_pd(_mm_cvtps_pd(v), half));
    const __m128i high = _mm_cvttpd_epi32(_mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(v, v)), half));
    return _mm_unpacklo_epi64(low, high);
}
#endif

// Rounds w pixels of 4 floats into bytes; a premultiplied result has no colour above its alpha.
void storeRow(const float* in, int w, bool premultiplied, std::uint32_t* line) {
    int x = 0;
#ifdef TAVELO_RASTER_SSE2
    for (; x + 4 <= w; x += 4) {
        const float* p = in + std::size_t(x) * 4;
        // Truncation is the floor for what is positive; the saturating packs clamp to 0…255.
        const __m128i words = _mm_packs_epi32(roundedPixel(p), roundedPixel(p + 4));
        const __m128i moreWords = _mm_packs_epi32(roundedPixel(p + 8), roundedPixel(p + 12));
        __m128i bytes = _mm_packus_epi16(words, moreWords);
        if (premultiplied) {
            __m128i alpha = _mm_srli_epi32(bytes, 24);
            alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 8));
            alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
            bytes = _mm_min_epu8(bytes, alpha);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + x), bytes);
    }
#endif
    for (; x < w; ++x) {
        std::uint32_t value = 0;
        for (int c = 0; c < 4; ++c) {
            value |= std::uint32_t(roundedByte(in[std::size_t(x) * 4 + c])) << (8 * c);
        }
        line[x] = premultiplied ? clampedToAlpha(value) : value;
    }
}

// One box pass of radius r along each of `Rows` rows of w pixels (4 floats each; the rows w·4
// floats apart) into `out`, with pixels beyond the ends read as the end ones. Each row keeps one
// running sum: the window's initial sum added in order, then one pixel entering and one leaving
// per step. Each step waits for the sum's last add; several rows at once fill that wait.
template <int Rows>
void boxPassAlong(const float* in, float* out, int w, int r) {
    const std::size_t stride = std::size_t(w) * 4;
    const float scale = 1.0f / float(2 * r + 1);
    const auto at = [&](int x) { return std::size_t(std::clamp(x, 0, w - 1)) * 4; };
#ifdef TAVELO_RASTER_SSE2
    __m128 sum[Rows];
    for (int j = 0; j < Rows; ++j) {
        sum[j] = _mm_setzero_ps();
    }
    for (int k = -r; k <= r; ++k) {
        for (int j = 0; j < Rows; ++j) {
            sum[j] = _mm_add_ps(sum[j], _mm_loadu_ps(in + j * stride + at(k)));
        }
    }
    const __m128 k = _mm_set1_ps(scale);
    for (int x = 0; x < w; ++x) {
        const std::size_t entering = at(x + r + 1);
        const std::size_t leaving = at(x - r);
        for (int j = 0; j < Rows; ++j) {
            const float* row = in + j * stride;
            _mm_storeu_ps(out + j * stride + std::size_t(x) * 4, _mm_mul_ps(sum[j], k));
            sum[j] = _mm_add_ps(
                sum[j], _mm_sub_ps(_mm_loadu_ps(row + entering), _mm_loadu_ps(row + leaving)));
        }
    }
#else
    float sum[Rows][4] = {};
    for (int k = -r; k <= r; ++k) {
        for (int j = 0; j < Rows; ++j) {
            for (int c = 0; c < 4; ++c) {
                sum[j][c] += in[j * stride + at(k) + c];
            }
        }
    }
    for (int x = 0; x < w; ++x) {
        const std::size_t entering = at(x + r + 1);
        const std::size_t leaving = at(x - r);
        for (int j = 0; j < Rows; ++j) {
            const float* row = in + j * stride;
            for (int c = 0; c < 4; ++c) {
                out[j * stride + std::size_t(x) * 4 + c] = sum[j][c] * scale;
                sum[j][c] += row[entering + c] - row[leaving + c];
            }
        }
    }
#endif
}

// sum[i] += row[i] for i < n (n a multiple of 4).
void addRow(float* __restrict sum, const float* __restrict row, std::size_t n) {
    std::size_t i = 0;
#ifdef TAVELO_RASTER_SSE2
    for (; i < n; i += 4) {
        _mm_storeu_ps(sum + i, _mm_add_ps(_mm_loadu_ps(sum + i), _mm_loadu_ps(row + i)));
    }
#endif
    for (; i < n; ++i) {
        sum[i] += row[i];
    }
}

// out = sum · scale, then sum += entering − leaving, element by element (n a multiple of 4).
void emitAndSlide(float* __restrict out, float* __restrict sum, const float* entering,
                  const float* leaving, std::size_t n, float scale) {
    std::size_t i = 0;
#ifdef TAVELO_RASTER_SSE2
    const __m128 k = _mm_set1_ps(scale);
    for (; i < n; i += 4) {
        const __m128 s = _mm_loadu_ps(sum + i);
        _mm_storeu_ps(out + i, _mm_mul_ps(s, k));
        _mm_storeu_ps(sum + i, _mm_add_ps(s, _mm_sub_ps(_mm_loadu_ps(entering + i),
                                                        _mm_loadu_ps(leaving + i))));
    }
#endif
    for (; i < n; ++i) {
        out[i] = sum[i] * scale;
        sum[i] += entering[i] - leaving[i];
    }
}

// One box pass of radius r down the columns of `in` (`rows` rows of n floats) into `out`, with
// rows beyond the first and last read as those. Each column keeps a running sum: the window's
// initial sum added in order, then one row entering and one leaving per step.
void boxPassDown(const float* in, float* out, int rows, std::size_t n, int r, float* sum) {
    const float scale = 1.0f / float(2 * r + 1);
    const auto row = [&](int y) { return in + std::size_t(std::clamp(y, 0, rows - 1)) * n; };
    std::fill_n(sum, n, 0.0f);
    for (int k = -r; k <= r; ++k) {
        addRow(sum, row(k), n);
    }
    for (int y = 0; y < rows; ++y) {
        emitAndSlide(out + std::size_t(y) * n, sum, row(y + r + 1), row(y - r), n, scale);
    }
}

}  // namespace

QImage pixelatedRegion(const QImage& source, const QRect& requested, double block) {
    const std::optional<QRect> area = regionOn(source, requested);
    if (!area || std::isnan(block)) {
        return {};
    }
    try {
        QImage out(area->size(), source.format());
        if (out.isNull()) {
            return {};
        }
        const std::vector<int> xs = divisions(area->width(), blockSize(block));
        const std::vector<int> ys = divisions(area->height(), blockSize(block));
        // Rows by address: a scanLine() call per row of every block costs more than the sums.
        const uchar* sourceBits = source.constBits();
        uchar* outBits = out.bits();
        const auto sourceRow = [&](int y) {
            return reinterpret_cast<const std::uint32_t*>(sourceBits + (area->top() + y) *
                                                                           source.bytesPerLine()) +
                   area->left();
        };
        const auto outRow = [&](int y) {
            return reinterpret_cast<std::uint32_t*>(outBits + y * out.bytesPerLine());
        };
        for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
            for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
                std::uint64_t sum[4] = {0, 0, 0, 0};
                for (int y = ys[j]; y < ys[j + 1]; ++y) {
                    const std::uint32_t* line = sourceRow(y);
                    for (int x = xs[i]; x < xs[i + 1]; ++x) {
                        const std::uint32_t p = line[x];
                        sum[0] += p & 0xFF;
                        sum[1] += (p >> 8) & 0xFF;
                        sum[2] += (p >> 16) & 0xFF;
                        sum[3] += p >> 24;
                    }
                }
                const std::uint64_t n =
                    std::uint64_t(xs[i + 1] - xs[i]) * std::uint64_t(ys[j + 1] - ys[j]);
                std::uint32_t mean = 0;
                for (int c = 0; c < 4; ++c) {
                    mean |= std::uint32_t((sum[c] + n / 2) / n) << (8 * c);
                }
                for (int y = ys[j]; y < ys[j + 1]; ++y) {
                    std::fill(outRow(y) + xs[i], outRow(y) + xs[i + 1], mean);
                }
            }
        }
        return out;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

QImage pixelatedRegionReference(const QImage& source, const QRect& requested, double block) {
    const std::optional<QRect> area = regionOn(source, requested);
    if (!area || std::isnan(block)) {
        return {};
    }
    QImage out(area->size(), source.format());
    if (out.isNull()) {
        return {};
    }
    // The run [begin, end) of `length` pixels that offset `at` falls in.
    struct Run {
        int begin;
        int end;
    };
    const auto runOf = [&](int at, int length) {
        const double count = std::max(1.0, std::round(length / blockSize(block)));
        const auto edge = [&](int i) { return int(std::lround(double(length) * i / count)); };
        int i = 0;
        while (edge(i + 1) <= at) {
            ++i;
        }
        return Run{edge(i), edge(i + 1)};
    };
    for (int y = 0; y < out.height(); ++y) {
        const Run rows = runOf(y, out.height());
        for (int x = 0; x < out.width(); ++x) {
            const Run columns = runOf(x, out.width());
            double sum[4] = {0, 0, 0, 0};
            for (int v = rows.begin; v < rows.end; ++v) {
                for (int u = columns.begin; u < columns.end; ++u) {
                    const std::uint32_t p = sourceLine(source, area->top() + v)[area->left() + u];
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += byteAt(p, c);
                    }
                }
            }
            const double n = double(rows.end - rows.begin) * (columns.end - columns.begin);
            std::uint32_t value = 0;
            for (int c = 0; c < 4; ++c) {
                value |= std::uint32_t(std::floor(sum[c] / n + 0.5)) << (8 * c);
            }
            reinterpret_cast<std::uint32_t*>(out.scanLine(y))[x] = value;
        }
    }
    return out;
}

QImage blurredRegion(const QImage& source, const QRect& requested, double sigma) {
    const std::optional<BlurGeometry> g = blurGeometry(source, requested, sigma);
    if (!g) {
        return {};
    }
    try {
        QImage out(g->area.size(), source.format());
        if (out.isNull()) {
            return {};
        }
        const int w = g->read.width();
        const int h = g->read.height();
        const int r = g->radius;
        const int left = g->area.left() - g->read.left();
        const int top = g->area.top() - g->read.top();
        // The columns go down in strips this many pixels wide, so that a strip's three passes
        // work in cache instead of streaming the whole area through memory three times.
        constexpr int kStrip = 16;
        const int strips = (g->area.width() + kStrip - 1) / kStrip;
        const auto stripWidth = [&](int s) {
            return std::min(kStrip, g->area.width() - s * kStrip);
        };
        // The rows blurred, the area's columns only, strip after strip: strip s holds h rows of
        // stripWidth(s) pixels of 4 floats. Left uninitialised, as every value is written first.
        const std::unique_ptr<float[]> columns(new float[std::size_t(strips) * kStrip * h * 4]);
        const auto strip = [&](int s) { return columns.get() + std::size_t(s) * kStrip * h * 4; };

        // Along the rows: three passes over a few rows at a time, in two buffers of such rows.
        constexpr int kRows = 4;
        std::vector<float> a(std::size_t(w) * 4 * kRows);
        std::vector<float> b(a.size());
        const auto blurRows = [&]<int Rows>(int first) {
            for (int j = 0; j < Rows; ++j) {
                loadRow(sourceLine(source, g->read.top() + first + j) + g->read.left(), w,
                        a.data() + std::size_t(j) * w * 4);
            }
            boxPassAlong<Rows>(a.data(), b.data(), w, r);
            boxPassAlong<Rows>(b.data(), a.data(), w, r);
            boxPassAlong<Rows>(a.data(), b.data(), w, r);
            for (int j = 0; j < Rows; ++j) {
                const float* row = b.data() + (std::size_t(j) * w + left) * 4;
                for (int s = 0; s < strips; ++s) {
                    std::copy_n(row + std::size_t(s) * kStrip * 4, stripWidth(s) * 4,
                                strip(s) + std::size_t(first + j) * stripWidth(s) * 4);
                }
            }
        };
        int first = 0;
        for (; first + kRows <= h; first += kRows) {
            blurRows.operator()<kRows>(first);
        }
        for (; first < h; ++first) {
            blurRows.operator()<1>(first);
        }

        // Down the columns, strip by strip, then rounded into the result.
        const bool premultiplied = out.format() == QImage::Format_ARGB32_Premultiplied;
        std::vector<float> c(std::size_t(kStrip) * h * 4);
        std::vector<float> d(c.size());
        std::vector<float> sum(std::size_t(kStrip) * 4);
        for (int s = 0; s < strips; ++s) {
            const std::size_t n = std::size_t(stripWidth(s)) * 4;
            boxPassDown(strip(s), c.data(), h, n, r, sum.data());
            boxPassDown(c.data(), d.data(), h, n, r, sum.data());
            boxPassDown(d.data(), c.data(), h, n, r, sum.data());
            for (int y = 0; y < out.height(); ++y) {
                storeRow(c.data() + std::size_t(top + y) * n, stripWidth(s), premultiplied,
                         reinterpret_cast<std::uint32_t*>(out.scanLine(y)) + s * kStrip);
            }
        }
        return out;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

QImage blurredRegionReference(const QImage& source, const QRect& requested, double sigma) {
    const std::optional<BlurGeometry> g = blurGeometry(source, requested, sigma);
    if (!g) {
        return {};
    }
    QImage out(g->area.size(), source.format());
    if (out.isNull()) {
        return {};
    }
    const int w = g->read.width();
    const int h = g->read.height();
    const int r = g->radius;
    std::vector<double> plane(std::size_t(w) * h * 4);
    const auto at = [&](std::vector<double>& p, int x, int y) {
        return p.data() + (std::size_t(y) * w + x) * 4;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = sourceLine(source, g->read.top() + y)[g->read.left() + x];
            for (int c = 0; c < 4; ++c) {
                at(plane, x, y)[c] = byteAt(p, c);
            }
        }
    }
    // Each pixel becomes the mean of the 2r + 1 pixels around it along a row (or down a column),
    // the edge pixels standing in for those beyond the read rectangle.
    const auto pass = [&](bool alongRows) {
        std::vector<double> in = plane;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                for (int c = 0; c < 4; ++c) {
                    double sum = 0;
                    for (int k = -r; k <= r; ++k) {
                        sum += alongRows ? at(in, std::clamp(x + k, 0, w - 1), y)[c]
                                         : at(in, x, std::clamp(y + k, 0, h - 1))[c];
                    }
                    at(plane, x, y)[c] = sum / (2 * r + 1);
                }
            }
        }
    };
    for (int i = 0; i < 3; ++i) {
        pass(true);
    }
    for (int i = 0; i < 3; ++i) {
        pass(false);
    }

    const QPoint offset = g->area.topLeft() - g->read.topLeft();
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            const double* p = at(plane, x + offset.x(), y + offset.y());
            std::uint32_t value = 0;
            for (int c = 0; c < 4; ++c) {
                value |= std::uint32_t(std::clamp(std::lround(p[c]), 0L, 255L)) << (8 * c);
            }
            if (out.format() == QImage::Format_ARGB32_Premultiplied) {
                value = clampedToAlpha(value);
            }
            reinterpret_cast<std::uint32_t*>(out.scanLine(y))[x] = value;
        }
    }
    return out;
}

}  // namespace tavelo::raster
