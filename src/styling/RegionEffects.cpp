/*
 * Computes the pixels that replace a rectangle of a 32-bit image, as averaged blocks or as a blur.
 * Both ways first clip the request to the source, and the result has the clipped size, so it
 * belongs at the clipped rectangle's corner. Pixelating cuts each side with divisions() and
 * averages every block in integers. Blurring unpacks the pixels into a plane of floats, smooths
 * along rows with boxRows(), transposes, smooths again for the columns, transposes back and packs
 * the result.
 */
#include "styling/RegionEffects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tavelo::styling {

namespace {

// The divisions of `length` pixels into runs of about `block`, as their starting offsets plus
// the end.
std::vector<int> divisions(int length, double block) {
    // At least one run, and never more runs than pixels because a block below 1 counts as 1. For a
    // length of 1 or more no run is therefore empty, which keeps the division by n in pixelated()
    // away from zero.
    const int count = std::max(1, int(std::lround(length / std::max(1.0, block))));
    std::vector<int> edges(count + 1);
    for (int i = 0; i <= count; ++i) {
        // Rounding each position, not a run's width, keeps errors from adding up and puts the last
        // edge exactly on `length`. For 100 pixels and a block of 30 the count is 3 and the edges
        // are 0, 33, 67, 100.
        edges[i] = int(std::lround(double(length) * i / count));
    }
    return edges;
}

// One pass of a box blur of radius r along rows of `plane` (w × h, 4 channels), edges clamped.
void boxRows(std::vector<float>& plane, int w, int h, int r) {
    std::vector<float> row(size_t(w) * 4);
    const float scale = 1.0f / float(2 * r + 1);
    for (int y = 0; y < h; ++y) {
        float* line = plane.data() + size_t(y) * w * 4;
        std::copy(line, line + size_t(w) * 4, row.begin());
        std::array<float, 4> sum{};
        // Positions beyond either end repeat the end pixel, so each window has the full 2r + 1
        // samples and the edges do not darken.
        auto at = [&](int x, int c) { return row[size_t(std::clamp(x, 0, w - 1)) * 4 + c]; };
        for (int c = 0; c < 4; ++c) {
            for (int k = -r; k <= r; ++k) {
                sum[c] += at(k, c);
            }
        }
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 4; ++c) {
                line[size_t(x) * 4 + c] = sum[c] * scale;
                // Slides the window one pixel on. With r = 1 and a row of 3, 6, 9 the sums are 12,
                // 18 and 24, giving 4, 6 and 8.
                sum[c] += at(x + r + 1, c) - at(x - r, c);
            }
        }
    }
}

// The same along columns, by transposing through a scratch plane.
void transpose(const std::vector<float>& in, std::vector<float>& out, int w, int h) {
    out.resize(in.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 4; ++c) {
                out[(size_t(x) * h + y) * 4 + c] = in[(size_t(y) * w + x) * 4 + c];
            }
        }
    }
}

}  // namespace

QImage RegionEffects::pixelated(const QImage& source, const QRect& requested, double block) {
    const QRect area = requested & source.rect();
    if (area.isEmpty() || source.depth() != 32) {
        return {};
    }
    QImage out(area.size(), source.format());
    const std::vector<int> xs = divisions(area.width(), block);
    const std::vector<int> ys = divisions(area.height(), block);
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            quint64 sum[4] = {0, 0, 0, 0};
            for (int y = ys[j]; y < ys[j + 1]; ++y) {
                const auto* line =
                    reinterpret_cast<const quint32*>(source.constScanLine(area.top() + y)) +
                    area.left();
                for (int x = xs[i]; x < xs[i + 1]; ++x) {
                    const quint32 p = line[x];
                    sum[0] += (p >> 24) & 0xFF;
                    sum[1] += (p >> 16) & 0xFF;
                    sum[2] += (p >> 8) & 0xFF;
                    sum[3] += p & 0xFF;
                }
            }
            const quint64 n = quint64(xs[i + 1] - xs[i]) * quint64(ys[j + 1] - ys[j]);
            // Adding n / 2 rounds to nearest: a sum of 10 over 4 pixels gives 3. As all channels
            // round alike, a premultiplied colour's mean cannot exceed the alpha's.
            const auto mean = [&](int c) { return quint32((sum[c] + n / 2) / n); };
            const quint32 value = (mean(0) << 24) | (mean(1) << 16) | (mean(2) << 8) | mean(3);
            for (int y = ys[j]; y < ys[j + 1]; ++y) {
                auto* line = reinterpret_cast<quint32*>(out.scanLine(y));
                std::fill(line + xs[i], line + xs[i + 1], value);
            }
        }
    }
    return out;
}

QImage RegionEffects::blurred(const QImage& source, const QRect& requested, double sigma) {
    const QRect area = requested & source.rect();
    if (area.isEmpty() || source.depth() != 32) {
        return {};
    }
    // Three box blurs of this radius come close to a Gaussian of the given deviation.
    const int r = std::max(1, int(std::lround(std::sqrt(sigma * sigma * 4 + 1) / 2)));
    // Each of the three passes looks r pixels further, so a result depends on source pixels up to
    // 3r away. For a sigma of 10, r is 10 and the margin 30.
    const int reach = 3 * r;
    const QRect read = area.adjusted(-reach, -reach, reach, reach) & source.rect();
    const int w = read.width();
    const int h = read.height();
    std::vector<float> plane(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const auto* line =
            reinterpret_cast<const quint32*>(source.constScanLine(read.top() + y)) + read.left();
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 4; ++c) {
                plane[(size_t(y) * w + x) * 4 + c] = float((line[x] >> (24 - 8 * c)) & 0xFF);
            }
        }
    }
    std::vector<float> scratch;
    // Row and column smoothing are independent of each other, so doing all three row passes first
    // needs just two transposes.
    for (int pass = 0; pass < 3; ++pass) {
        boxRows(plane, w, h, r);
    }
    transpose(plane, scratch, w, h);
    for (int pass = 0; pass < 3; ++pass) {
        boxRows(scratch, h, w, r);
    }
    transpose(scratch, plane, h, w);

    QImage out(area.size(), source.format());
    // The margin is shorter where the source ends: an area at (10, 50) with a reach of 30 is read
    // from (0, 20), an offset of (10, 30).
    const QPoint offset = area.topLeft() - read.topLeft();
    for (int y = 0; y < area.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(out.scanLine(y));
        for (int x = 0; x < area.width(); ++x) {
            const float* p = &plane[(size_t(y + offset.y()) * w + x + offset.x()) * 4];
            quint32 value = 0;
            for (int c = 0; c < 4; ++c) {
                // The running float sums can drift slightly past the range, and an unclamped value
                // would spill into the neighbouring channel's bits.
                value |= quint32(std::clamp(std::lround(p[c]), 0L, 255L)) << (24 - 8 * c);
            }
            line[x] = value;
        }
    }
    if (out.format() == QImage::Format_ARGB32_Premultiplied) {
        // Rounding may leave a colour a step above its alpha; premultiplied pixels never are.
        for (int y = 0; y < out.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x) {
                const quint32 a = line[x] >> 24;
                const quint32 r8 = std::min((line[x] >> 16) & 0xFF, a);
                const quint32 g8 = std::min((line[x] >> 8) & 0xFF, a);
                const quint32 b8 = std::min(line[x] & 0xFF, a);
                line[x] = (a << 24) | (r8 << 16) | (g8 << 8) | b8;
            }
        }
    }
    return out;
}

}  // namespace tavelo::styling
