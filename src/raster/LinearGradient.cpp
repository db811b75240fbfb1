#include "raster/LinearGradient.h"

#include "raster/DitherPattern.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <numbers>
#include <vector>

namespace tavelo::raster {

namespace {

// Where the gradient runs for an image of a given size. t(P) = (P − centre)·dir / length + 0.5,
// with P a pixel centre in top-left coordinates, is 0 at `start` and 1 at `end`.
struct Axis {
    double dirX = 1;
    double dirY = 0;
    double centreX = 0;
    double centreY = 0;
    // The projection of the image onto the axis: w·|cos θ| + h·|sin θ|. It is at least the
    // shorter side for any real image; 0 only for an empty one, where every pixel gets t = 0.5.
    double length = 0;
};

float clampUnit(float v) {
    // Written so that NaN also lands on 0.
    return v > 0 ? (v < 1 ? v : 1.0f) : 0.0f;
}

Rgba sanitized(const Rgba& c) {
    return {clampUnit(c.r), clampUnit(c.g), clampUnit(c.b), clampUnit(c.a)};
}

Axis axisFor(double angleDegrees, int width, int height) {
    double a = std::fmod(angleDegrees, 360.0);
    if (a < 0) {
        a += 360.0;
    }
    // The axis-aligned angles get exact directions, so their rows (or columns) are exactly
    // constant and can be filled as runs.
    double c = 0;
    double s = 0;
    if (a == 0) {
        c = 1;
    } else if (a == 90) {
        s = 1;
    } else if (a == 180) {
        c = -1;
    } else if (a == 270) {
        s = -1;
    } else {
        const double radians = a * std::numbers::pi / 180.0;
        c = std::cos(radians);
        s = std::sin(radians);
    }
    Axis axis;
    // y points down in the image, so counter-clockwise with y up flips the sine.
    axis.dirX = c;
    axis.dirY = -s;
    axis.centreX = width / 2.0;
    axis.centreY = height / 2.0;
    axis.length = width * std::abs(c) + height * std::abs(s);
    return axis;
}

double tAt(const Axis& axis, int x, int y) {
    if (axis.length <= 0) {
        return 0.5;
    }
    const double along =
        (x + 0.5 - axis.centreX) * axis.dirX + (y + 0.5 - axis.centreY) * axis.dirY;
    return std::clamp(along / axis.length + 0.5, 0.0, 1.0);
}

Rgba straightAt(const Rgba& start, const Rgba& end, double t) {
    const float f = static_cast<float>(t);
    return {start.r + (end.r - start.r) * f, start.g + (end.g - start.g) * f,
            start.b + (end.b - start.b) * f, start.a + (end.a - start.a) * f};
}

std::uint32_t colorAt(const Rgba& start, const Rgba& end, double t) {
    return premultipliedPixel(straightAt(start, end, t));
}

WidePixel wideAt(const Rgba& start, const Rgba& end, double t) {
    return widePremultiplied(straightAt(start, end, t));
}

// The pixels to write, or an empty rect when the call has nothing it may touch.
QRect writableArea(const QImage& dst, const QRect& area, const LinearGradient& gradient) {
    if (dst.isNull() || dst.format() != QImage::Format_ARGB32_Premultiplied ||
        !std::isfinite(gradient.angleDegrees)) {
        return {};
    }
    return area.intersected(dst.rect());
}

// Below this many pixels a call into the C library costs more than it saves.
constexpr int kLongRun = 256;

std::uint32_t* rowAt(QImage& dst, int y) {
    return reinterpret_cast<std::uint32_t*>(dst.scanLine(y));
}

void fillRun(std::uint32_t* out, int n, std::uint32_t pixel) {
    if constexpr (sizeof(wchar_t) == sizeof(std::uint32_t)) {
        if (n >= kLongRun) {
            // The C library's wide fill is tuned per CPU (wide vector stores, fast string stores)
            // and runs at memset speed; a plain loop built for baseline x86-64 gets about a third.
            std::wmemset(reinterpret_cast<wchar_t*>(out), static_cast<wchar_t>(pixel), n);
            return;
        }
    }
    int i = 0;
    // A fixed-count inner loop becomes vector stores at -O2.
    for (; i + 8 <= n; i += 8) {
        for (int k = 0; k < 8; ++k) {
            out[i + k] = pixel;
        }
    }
    for (; i < n; ++i) {
        out[i] = pixel;
    }
}

// t is quantised to this many steps for the lookup table. One step moves a channel by at most
// 255 / 4095 of a level, so the table costs at most one level (a rounding flip) against the
// exact formula.
constexpr int kLutSize = 4096;
constexpr int kBlock = 16;

// Rows are copied from a master row while a one-pixel step along x moves the table index by at
// most this much: the rounded shift then costs at most (12 / 2 + 1/2) steps, under 0.81 of a
// level even where a premultiplied channel changes at its fastest (2 × 255 levels over the axis).
constexpr double kMaxCopyStep = 12;
// The most a master row reaches beyond the area's width, in pixels (256 KiB of pixels).
constexpr double kMaxMasterShift = 1 << 16;
// Where masters do not pay, an axis this near vertical has long runs of one colour per row.
constexpr double kMaxRunStep = 1.0 / 16;

// t·(size − 1) is affine in x and y: the table index of pixel (x, y) is
// floor(stepX·x + stepY·y + offset), where the offset carries the +0.5 that turns truncation
// into rounding.
struct TableSteps {
    double stepX = 0;
    double stepY = 0;
    double offset = 0;
};

TableSteps tableSteps(const Axis& axis) {
    const double scale = (kLutSize - 1) / axis.length;
    TableSteps steps;
    steps.stepX = axis.dirX * scale;
    steps.stepY = axis.dirY * scale;
    steps.offset = (0.5 - axis.centreX) * steps.stepX + (0.5 - axis.centreY) * steps.stepY +
                   0.5 * (kLutSize - 1) + 0.5;
    return steps;
}

// Every pixel of `r` from its table index: pixelOf(index, x, y).
template <typename PixelOf>
void fillFromTable(QImage& dst, const QRect& r, const TableSteps& steps, PixelOf pixelOf) {
    const int x0 = r.left();
    const int n = r.width();
    std::vector<float> columnTerm(n);
    for (int i = 0; i < n; ++i) {
        columnTerm[i] = static_cast<float>((x0 + i) * steps.stepX);
    }
    const float lo = 0.5f;
    const float hi = kLutSize - 0.5f;
    const float* cols = columnTerm.data();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const float rowTerm = static_cast<float>(y * steps.stepY + steps.offset);
        std::uint32_t* out = rowAt(dst, y) + x0;
        int i = 0;
        // Fixed-size blocks let the index arithmetic vectorise at -O2; the lookups stay scalar.
        for (; i + kBlock <= n; i += kBlock) {
            std::int32_t index[kBlock];
            for (int k = 0; k < kBlock; ++k) {
                index[k] =
                    static_cast<std::int32_t>(std::min(std::max(cols[i + k] + rowTerm, lo), hi));
            }
            for (int k = 0; k < kBlock; ++k) {
                out[i + k] = pixelOf(index[k], x0 + i + k, y);
            }
        }
        for (; i < n; ++i) {
            out[i] = pixelOf(
                static_cast<std::int32_t>(std::min(std::max(cols[i] + rowTerm, lo), hi)), x0 + i,
                y);
        }
    }
}

// Per channel (b, g, r, a) the coefficients of levels(t) = c0 + t·(c1 + t·c2).
struct QuadraticChannels {
    float c0[4];
    float c1[4];
    float c2[4];
};

// kBlock pixels from t = t0 on, t rising by dt per pixel, each rounded with its threshold.
// Fixed-count float loops vectorise (eight lanes in the AVX2 build).
__attribute__((target_clones("avx2", "default"))) void ditheredQuadraticBlock(
    std::uint32_t* __restrict out, float t0, float dt, const std::uint8_t* __restrict thresholds,
    const QuadraticChannels& q) {
    float t[kBlock];
    float offset[kBlock];
    for (int k = 0; k < kBlock; ++k) {
        const float u = t0 + dt * static_cast<float>(k);
        t[k] = u < 0 ? 0.0f : (u > 1 ? 1.0f : u);
        offset[k] = (static_cast<float>(thresholds[k]) + 0.5f) * (1.0f / kDitherPeriod);
    }
    std::int32_t level[4][kBlock];
    for (int ch = 0; ch < 4; ++ch) {
        for (int k = 0; k < kBlock; ++k) {
            const float v = q.c0[ch] + t[k] * (q.c1[ch] + t[k] * q.c2[ch]) + offset[k];
            const float clamped = v < 0 ? 0.0f : (v > 255.0f ? 255.0f : v);
            level[ch][k] = static_cast<std::int32_t>(clamped);
        }
    }
    for (int k = 0; k < kBlock; ++k) {
        const std::int32_t a = level[3][k];
        const auto within = [a](std::int32_t c) { return static_cast<std::uint32_t>(c < a ? c : a); };
        out[k] = (static_cast<std::uint32_t>(a) << 24) | (within(level[2][k]) << 16) |
                 (within(level[1][k]) << 8) | within(level[0][k]);
    }
}

// Writes n pixels of a row whose dithered pixels repeat every kDitherPeriod, from the first
// period, by doubling copies.
void fillPeriodic(std::uint32_t* out, int n, const std::uint32_t* period) {
    const int first = std::min(n, kDitherPeriod);
    std::memcpy(out, period, first * sizeof(std::uint32_t));
    for (int done = first; done < n;) {
        const int chunk = std::min(done, n - done);
        std::memcpy(out + done, out, chunk * sizeof(std::uint32_t));
        done += chunk;
    }
}

// The dithered fill. The dither threshold changes with every pixel, so the runs and shifted
// master rows of the plain fill do not apply; but the thresholds repeat every 64 pixels both
// ways, which keeps the two axis-aligned directions (the default look among them) at copying
// speed. Other angles look up an 8.8 fixed-point colour table per pixel.
void fillDithered(QImage& dst, const QRect& r, const Axis& axis, const Rgba& start,
                  const Rgba& end) {
    const int x0 = r.left();
    const int n = r.width();
    std::uint32_t period[kDitherPeriod];
    if (axis.dirX == 0) {
        // Vertical axis: one colour per row, so each row repeats its first 64 pixels.
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const WidePixel wide = wideAt(start, end, tAt(axis, x0, y));
            const std::uint8_t* thresholds = ditherRow(y) + (x0 & (kDitherPeriod - 1));
            for (int i = 0; i < kDitherPeriod; ++i) {
                period[i] = ditheredPixel(wide, thresholds[i]);
            }
            fillPeriodic(rowAt(dst, y) + x0, n, period);
        }
        return;
    }
    if (axis.dirY == 0) {
        // Horizontal axis: one colour per column, so rows repeat every 64.
        std::vector<WidePixel> columns(n);
        for (int i = 0; i < n; ++i) {
            columns[i] = wideAt(start, end, tAt(axis, x0 + i, r.top()));
        }
        for (int y = r.top(); y <= r.bottom(); ++y) {
            std::uint32_t* out = rowAt(dst, y) + x0;
            if (y - r.top() >= kDitherPeriod) {
                std::memcpy(out, rowAt(dst, y - kDitherPeriod) + x0, n * sizeof(std::uint32_t));
                continue;
            }
            const std::uint8_t* thresholds = ditherRow(y);
            for (int i = 0; i < n; ++i) {
                out[i] = ditheredPixel(columns[i], thresholds[(x0 + i) & (kDitherPeriod - 1)]);
            }
        }
        return;
    }

    // Straight colour is linear in t and alpha too, so each premultiplied channel is a quadratic
    // in t: levels = q0 + t·(q1 + t·q2). t is affine along a row; evaluating the quadratic in
    // float vectorises, where a table lookup per pixel would not.
    QuadraticChannels q;
    const Rgba d{end.r - start.r, end.g - start.g, end.b - start.b, end.a - start.a};
    const float s0[4] = {start.b, start.g, start.r, 1};
    const float d0[4] = {d.b, d.g, d.r, 0};
    for (int ch = 0; ch < 4; ++ch) {
        q.c0[ch] = 255 * s0[ch] * start.a;
        q.c1[ch] = 255 * (s0[ch] * d.a + d0[ch] * start.a);
        q.c2[ch] = 255 * d0[ch] * d.a;
    }
    const float dtdx = static_cast<float>(axis.dirX / axis.length);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const float t0 = static_cast<float>(
            ((x0 + 0.5 - axis.centreX) * axis.dirX + (y + 0.5 - axis.centreY) * axis.dirY) /
                axis.length +
            0.5);
        std::uint32_t* out = rowAt(dst, y) + x0;
        const std::uint8_t* thresholds = ditherRow(y);
        int i = 0;
        for (; i + kBlock <= n; i += kBlock) {
            // A block starts at most 63 into the doubled row, so its 16 thresholds are contiguous.
            ditheredQuadraticBlock(out + i, t0 + dtdx * static_cast<float>(i), dtdx,
                                   thresholds + ((x0 + i) & (kDitherPeriod - 1)), q);
        }
        if (i < n) {
            std::uint32_t tail[kBlock];
            ditheredQuadraticBlock(tail, t0 + dtdx * static_cast<float>(i), dtdx,
                                   thresholds + ((x0 + i) & (kDitherPeriod - 1)), q);
            std::memcpy(out + i, tail, (n - i) * sizeof(std::uint32_t));
        }
    }
}

}  // namespace

void fillLinearGradientReference(QImage& dst, const QRect& area, const LinearGradient& gradient) {
    const QRect r = writableArea(dst, area, gradient);
    if (r.isEmpty()) {
        return;
    }
    const Axis axis = axisFor(gradient.angleDegrees, dst.width(), dst.height());
    const Rgba start = sanitized(gradient.start);
    const Rgba end = sanitized(gradient.end);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        std::uint32_t* row = rowAt(dst, y);
        for (int x = r.left(); x <= r.right(); ++x) {
            const double t = tAt(axis, x, y);
            row[x] = gradient.dithered
                         ? ditheredPixelReference(straightAt(start, end, t), ditherThreshold(x, y))
                         : colorAt(start, end, t);
        }
    }
}

void fillLinearGradient(QImage& dst, const QRect& area, const LinearGradient& gradient) {
    const QRect r = writableArea(dst, area, gradient);
    if (r.isEmpty()) {
        return;
    }
    const Axis axis = axisFor(gradient.angleDegrees, dst.width(), dst.height());
    const Rgba start = sanitized(gradient.start);
    const Rgba end = sanitized(gradient.end);
    if (gradient.dithered) {
        fillDithered(dst, r, axis, start, end);
        return;
    }
    const int x0 = r.left();
    const int n = r.width();

    if (axis.dirX == 0) {
        // Vertical axis: every row is one colour.
        for (int y = r.top(); y <= r.bottom(); ++y) {
            fillRun(rowAt(dst, y) + x0, n, colorAt(start, end, tAt(axis, x0, y)));
        }
        return;
    }
    if (axis.dirY == 0) {
        // Horizontal axis: every row is the same.
        std::uint32_t* first = rowAt(dst, r.top()) + x0;
        for (int i = 0; i < n; ++i) {
            first[i] = colorAt(start, end, tAt(axis, x0 + i, r.top()));
        }
        for (int y = r.top() + 1; y <= r.bottom(); ++y) {
            std::memcpy(rowAt(dst, y) + x0, first, n * sizeof(std::uint32_t));
        }
        return;
    }

    std::array<std::uint32_t, kLutSize> lut;
    for (int i = 0; i < kLutSize; ++i) {
        lut[i] = colorAt(start, end, static_cast<double>(i) / (kLutSize - 1));
    }

    const TableSteps steps = tableSteps(axis);
    const double stepX = steps.stepX;
    const double stepY = steps.stepY;
    const double offset = steps.offset;
    const auto indexAt = [&](double x, double y) {
        return static_cast<int>(std::clamp(stepX * x + stepY * y + offset, 0.5, kLutSize - 0.5));
    };

    // Every row is the one above shifted along x by stepY/stepX pixels. Rounding the shift to
    // whole pixels moves t by at most half a column step, so while a column step is small, rows are
    // copied out of a precomputed master row. The accumulated shift can run to millions of pixels
    // for a nearly vertical axis, so the rows are taken in bands, each with its own master, and
    // the copies are only worth it while building a master costs well under copying its band.
    const int top = r.top();
    const int rows = r.height();
    const double shiftPerRow = stepY / stepX;
    const int rowsPerBand = static_cast<int>(
        std::min<double>(rows, std::floor(kMaxMasterShift / std::abs(shiftPerRow)) + 1));
    const double masterLength = n + (rowsPerBand - 1) * std::abs(shiftPerRow);
    if (std::abs(stepX) <= kMaxCopyStep && masterLength * 2 <= double(rowsPerBand) * n) {
        std::vector<std::uint32_t> master;
        for (int bandTop = top; bandTop <= r.bottom(); bandTop += rowsPerBand) {
            const int bandRows = std::min(rowsPerBand, r.bottom() + 1 - bandTop);
            const int lastShift = static_cast<int>(std::lround((bandRows - 1) * shiftPerRow));
            const int minShift = std::min(0, lastShift);
            master.resize(n + std::abs(lastShift));
            for (std::size_t j = 0; j < master.size(); ++j) {
                master[j] = lut[indexAt(x0 + minShift + static_cast<int>(j), bandTop)];
            }
            for (int i = 0; i < bandRows; ++i) {
                const int shift = static_cast<int>(std::lround(i * shiftPerRow));
                std::memcpy(rowAt(dst, bandTop + i) + x0, master.data() + (shift - minShift),
                            n * sizeof(std::uint32_t));
            }
        }
        return;
    }

    if (std::abs(stepX) < kMaxRunStep) {
        // Nearly vertical: a row's index changes by under 1/16 per pixel, and by the test above
        // the runs of one colour are long (about width × height / 8190 pixels or more). A run ends
        // where the index steps; pixels next to a boundary may take the neighbouring entry, one
        // table step away.
        const int xEnd = x0 + n;
        const double stepsPerIndex = 1 / stepX;
        for (int y = top; y <= r.bottom(); ++y) {
            std::uint32_t* row = rowAt(dst, y);
            const double rowBase = stepY * y + offset;
            int x = x0;
            while (x < xEnd) {
                const int k = indexAt(x, y);
                double boundary = xEnd;
                if (stepX > 0 && k < kLutSize - 1) {
                    boundary = std::ceil((k + 1 - rowBase) * stepsPerIndex);
                } else if (stepX < 0 && k > 0) {
                    boundary = std::floor((k - rowBase) * stepsPerIndex) + 1;
                }
                const int next = static_cast<int>(std::clamp(boundary, x + 1.0, double(xEnd)));
                fillRun(row + x, next - x, lut[k]);
                x = next;
            }
        }
        return;
    }

    fillFromTable(dst, r, steps, [&](std::int32_t index, int, int) { return lut[index]; });
}

}  // namespace tavelo::raster
