#include "raster/RegionEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// The pixels of `read` as 4 floats each (the pixel's bytes in memory order), transposed: row x
// of `out` holds column x of `read`, its height() pixels. Done in tiles so that both sides stay
// in cache.
void loadTransposed(const QImage& source, const QRect& read, float* out) {
    constexpr int kTile = 16;
    const int w = read.width();
    const int h = read.height();
    for (int y0 = 0; y0 < h; y0 += kTile) {
        for (int x0 = 0; x0 < w; x0 += kTile) {
            for (int y = y0; y < std::min(h, y0 + kTile); ++y) {
                const std::uint32_t* line = sourceLine(source, read.top() + y) + read.left();
                for (int x = x0; x < std::min(w, x0 + kTile); ++x) {
                    float* p = out + (std::size_t(x) * h + y) * 4;
                    for (int c = 0; c < 4; ++c) {
                        p[c] = float(byteAt(line[x], c));
                    }
                }
            }
        }
    }
}

// Rows [first, first + count) of `in` (rows of `length` pixels of 4 floats) transposed into
// `out`: row y of `out` holds pixel y of each of those rows.
void transposeRows(const float* in, int first, int count, int length, float* out) {
    constexpr int kTile = 16;
    for (int i0 = 0; i0 < count; i0 += kTile) {
        for (int j0 = 0; j0 < length; j0 += kTile) {
            for (int i = i0; i < std::min(count, i0 + kTile); ++i) {
                const float* row = in + std::size_t(first + i) * length * 4;
                for (int j = j0; j < std::min(length, j0 + kTile); ++j) {
                    std::copy_n(row + std::size_t(j) * 4, 4,
                                out + (std::size_t(j) * count + i) * 4);
                }
            }
        }
    }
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
        const std::size_t across = xs.size() - 1;
        std::vector<std::uint64_t> sums(across * 4);
        std::vector<std::uint32_t> means(across);
        for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
            // One band of blocks, its rows read whole and in order.
            std::fill(sums.begin(), sums.end(), 0);
            for (int y = ys[j]; y < ys[j + 1]; ++y) {
                const std::uint32_t* line = sourceLine(source, area->top() + y) + area->left();
                for (std::size_t i = 0; i < across; ++i) {
                    std::uint64_t* sum = &sums[i * 4];
                    for (int x = xs[i]; x < xs[i + 1]; ++x) {
                        for (int c = 0; c < 4; ++c) {
                            sum[c] += byteAt(line[x], c);
                        }
                    }
                }
            }
            const std::uint64_t height = std::uint64_t(ys[j + 1] - ys[j]);
            for (std::size_t i = 0; i < across; ++i) {
                const std::uint64_t n = std::uint64_t(xs[i + 1] - xs[i]) * height;
                std::uint32_t value = 0;
                for (int c = 0; c < 4; ++c) {
                    value |= std::uint32_t((sums[i * 4 + c] + n / 2) / n) << (8 * c);
                }
                means[i] = value;
            }
            for (int y = ys[j]; y < ys[j + 1]; ++y) {
                auto* line = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
                for (std::size_t i = 0; i < across; ++i) {
                    std::fill(line + xs[i], line + xs[i + 1], means[i]);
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
        const int aw = g->area.width();
        const int ah = g->area.height();
        const int left = g->area.left() - g->read.left();
        const int top = g->area.top() - g->read.top();
        std::vector<float> a(std::size_t(w) * h * 4);
        std::vector<float> b(a.size());
        std::vector<float> sum(std::size_t(std::max(w, h)) * 4);

        // Along the rows: on the transposed pixels, three passes down w rows of h pixels.
        loadTransposed(source, g->read, a.data());
        const std::size_t column = std::size_t(h) * 4;
        boxPassDown(a.data(), b.data(), w, column, g->radius, sum.data());
        boxPassDown(b.data(), a.data(), w, column, g->radius, sum.data());
        boxPassDown(a.data(), b.data(), w, column, g->radius, sum.data());

        // Down the columns: only the area's columns are wanted from here on.
        transposeRows(b.data(), left, aw, h, a.data());
        const std::size_t row = std::size_t(aw) * 4;
        boxPassDown(a.data(), b.data(), h, row, g->radius, sum.data());
        boxPassDown(b.data(), a.data(), h, row, g->radius, sum.data());
        boxPassDown(a.data(), b.data(), h, row, g->radius, sum.data());

        const bool premultiplied = out.format() == QImage::Format_ARGB32_Premultiplied;
        for (int y = 0; y < ah; ++y) {
            const float* p = b.data() + std::size_t(top + y) * row;
            auto* line = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
            for (int x = 0; x < aw; ++x, p += 4) {
                std::uint32_t value = 0;
                for (int c = 0; c < 4; ++c) {
                    value |= std::uint32_t(roundedByte(p[c])) << (8 * c);
                }
                line[x] = premultiplied ? clampedToAlpha(value) : value;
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
