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
// The most pixels of finished dithered masters kept at once (16 MiB).
constexpr std::int64_t kMaxFinishedPixels = 1 << 22;
// Where masters do not pay, an axis this near vertical has long runs of one colour per row.
constexpr double kMaxRunStep = 1.0 / 16;

// Dithering takes its thresholds along the coordinate the axis runs along more: x when
// |cos θ| ≥ |sin θ|, else y. A vertical gradient is then still one colour per row.
bool dithersAlongX(const Axis& axis) {
    return std::abs(axis.dirX) >= std::abs(axis.dirY);
}

int ditherCoordinate(const Axis& axis, int x, int y) {
    return dithersAlongX(axis) ? x : y;
}

std::uint32_t ditheredAt(const Axis& axis, const Rgba& start, const Rgba& end, int x, int y) {
    return ditheredPixelReference(straightAt(start, end, tAt(axis, x, y)),
                                  lineDitherThreshold(ditherCoordinate(axis, x, y)));
}

// A premultiplied colour in 8.8 fixed-point levels, one 16-bit lane per channel (b, g, r, a from
// the low end), so one addition dithers all four channels.
using WidePixel = std::uint64_t;

WidePixel wideAt(const Rgba& start, const Rgba& end, double t) {
    const Rgba c = straightAt(start, end, t);
    const auto lane = [](float level) { return static_cast<WidePixel>(level * 256.0f + 0.5f); };
    return lane(c.b * c.a * 255.0f) | (lane(c.g * c.a * 255.0f) << 16) |
           (lane(c.r * c.a * 255.0f) << 32) | (lane(c.a * 255.0f) << 48);
}

// The threshold (T + 0.5) / 64 of a level in every lane.
WidePixel wideThreshold(int threshold) {
    return static_cast<WidePixel>(threshold * 4 + 2) * 0x0001000100010001ULL;
}

// Each lane is at most 255 × 256 + 254, so the sum stays within its 16 bits.
inline std::uint32_t ditheredPixel(WidePixel wide, WidePixel threshold) {
    const WidePixel s = wide + threshold;
    return static_cast<std::uint32_t>(((s >> 8) & 0xFF) | ((s >> 16) & 0xFF00) |
                                      ((s >> 24) & 0xFF0000) | ((s >> 32) & 0xFF000000));
}

// n pixels from their wide colours, dithered along x (the thresholds of x0, x0 + 1, …) or with
// the one threshold of the row.
__attribute__((target_clones("avx2", "default"))) void ditherRun(std::uint32_t* __restrict out,
                                                                 const WidePixel* __restrict wide,
                                                                 int n, int x0, bool alongX,
                                                                 int rowThreshold) {
    if (!alongX) {
        const WidePixel t = wideThreshold(rowThreshold);
        int i = 0;
        // Fixed-count blocks vectorise; a loop of unknown length here did not.
        for (; i + kBlock <= n; i += kBlock) {
            for (int k = 0; k < kBlock; ++k) {
                out[i + k] = ditheredPixel(wide[i + k], t);
            }
        }
        for (; i < n; ++i) {
            out[i] = ditheredPixel(wide[i], t);
        }
        return;
    }
    static const auto thresholds = [] {
        std::array<WidePixel, 2 * kDitherPeriod> all{};
        for (int k = 0; k < 2 * kDitherPeriod; ++k) {
            all[k] = wideThreshold(ditherLine()[k]);
        }
        return all;
    }();
    int i = 0;
    const int phase = x0 & (kDitherPeriod - 1);
    for (; i + kDitherPeriod <= n; i += kDitherPeriod) {
        // A whole period from the same phase: the thresholds are contiguous.
        const WidePixel* t = thresholds.data() + phase;
        for (int k = 0; k < kDitherPeriod; ++k) {
            out[i + k] = ditheredPixel(wide[i + k], t[k]);
        }
    }
    for (; i < n; ++i) {
        out[i] = ditheredPixel(wide[i], thresholds[(phase + i) & (kDitherPeriod - 1)]);
    }
}

// A table of colours indexed by position along the axis: t quantised to kLutSize steps. The index
// of pixel (x, y) is affine in x and y, floor(stepX·x + stepY·y + offset), where the offset
// carries the +0.5 that turns truncation into rounding. Entry is a finished pixel, or a
// WidePixel still to be dithered.
template <typename Entry>
struct AxisTable {
    std::vector<Entry> entries;
    double stepX = 0;
    double stepY = 0;
    double offset = 0;

    int indexAt(double x, double y) const {
        return static_cast<int>(std::clamp(stepX * x + stepY * y + offset, 0.5, kLutSize - 0.5));
    }
};

template <typename Entry, typename ColorAt>
AxisTable<Entry> axisTable(const Axis& axis, ColorAt colorAtT) {
    AxisTable<Entry> table;
    table.entries.resize(kLutSize);
    for (int i = 0; i < kLutSize; ++i) {
        table.entries[i] = colorAtT(static_cast<double>(i) / (kLutSize - 1));
    }
    const double scale = (kLutSize - 1) / axis.length;
    table.stepX = axis.dirX * scale;
    table.stepY = axis.dirY * scale;
    table.offset = (0.5 - axis.centreX) * table.stepX + (0.5 - axis.centreY) * table.stepY +
                   0.5 * (kLutSize - 1) + 0.5;
    return table;
}

// Writes the pixels of a row from its table entries: copies for finished pixels, dithering for
// wide ones.
// A band of rows taken out of one master row: row bandTop + i starts at master[offsetOf(i)].
struct Band {
    int top = 0;
    int rows = 0;
    int x0 = 0;
    int width = 0;
};

struct PlainWriter {
    void operator()(std::uint32_t* out, const std::uint32_t* entries, int n, int, int) const {
        std::memcpy(out, entries, n * sizeof(std::uint32_t));
    }
    template <typename OffsetOf>
    void band(QImage& dst, const std::vector<std::uint32_t>& master, const Band& b,
              OffsetOf offsetOf) const {
        for (int i = 0; i < b.rows; ++i) {
            std::memcpy(rowAt(dst, b.top + i) + b.x0, master.data() + offsetOf(i),
                        b.width * sizeof(std::uint32_t));
        }
    }
    // One pixel of a run of equal entries in row y.
    std::uint32_t runPixel(std::uint32_t entry, int) const { return entry; }
};

struct DitherWriter {
    bool alongX;
    void operator()(std::uint32_t* out, const WidePixel* entries, int n, int x0, int y) const {
        ditherRun(out, entries, n, x0, alongX, lineDitherThreshold(y));
    }
    std::uint32_t runPixel(WidePixel entry, int y) const {
        return ditheredPixel(entry, wideThreshold(lineDitherThreshold(y)));
    }

    // A row's thresholds repeat every 64 along x, or are the row's own: either way a row is a
    // copy of the master dithered with one of 64 patterns, keyed by the phase of its offset (x)
    // or its y. Where the band has many more rows than 64 masters' worth of pixels, each pattern
    // is dithered once into a finished master and rows are copied from it.
    template <typename OffsetOf>
    void band(QImage& dst, const std::vector<WidePixel>& master, const Band& b,
              OffsetOf offsetOf) const {
        const int length = static_cast<int>(master.size());
        const bool finish = double(kDitherPeriod) * length * 2 <= double(b.rows) * b.width &&
                            std::int64_t(kDitherPeriod) * length <= kMaxFinishedPixels;
        if (!finish) {
            for (int i = 0; i < b.rows; ++i) {
                (*this)(rowAt(dst, b.top + i) + b.x0, master.data() + offsetOf(i), b.width, b.x0,
                        b.top + i);
            }
            return;
        }
        std::vector<std::uint32_t> finished(std::size_t(kDitherPeriod) * length);
        std::array<bool, kDitherPeriod> made{};
        for (int i = 0; i < b.rows; ++i) {
            const int offset = offsetOf(i);
            // Along x, master[offset + j] lands on x0 + j: entry m takes the threshold of
            // x0 + m − offset, so the pattern is keyed by offset mod 64.
            const int key = (alongX ? offset : b.top + i) & (kDitherPeriod - 1);
            std::uint32_t* pattern = finished.data() + std::size_t(key) * length;
            if (!made[key]) {
                ditherRun(pattern, master.data(), length, b.x0 - key, alongX,
                          lineDitherThreshold(b.top + i));
                made[key] = true;
            }
            std::memcpy(rowAt(dst, b.top + i) + b.x0, pattern + offset,
                        b.width * sizeof(std::uint32_t));
        }
    }
};

// Every pixel of `r` from its table index.
template <typename Entry, typename Writer>
void fillFromTable(QImage& dst, const QRect& r, const AxisTable<Entry>& table,
                   const Writer& write) {
    const int x0 = r.left();
    const int n = r.width();
    std::vector<float> columnTerm(n);
    for (int i = 0; i < n; ++i) {
        columnTerm[i] = static_cast<float>((x0 + i) * table.stepX);
    }
    const float lo = 0.5f;
    const float hi = kLutSize - 0.5f;
    const float* cols = columnTerm.data();
    const Entry* entries = table.entries.data();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const float rowTerm = static_cast<float>(y * table.stepY + table.offset);
        std::uint32_t* out = rowAt(dst, y) + x0;
        // Fixed-size blocks let the index arithmetic vectorise at -O2; the lookups stay scalar.
        for (int i = 0; i < n; i += kBlock) {
            const int count = std::min(kBlock, n - i);
            std::int32_t index[kBlock];
            for (int k = 0; k < kBlock; ++k) {
                index[k] = static_cast<std::int32_t>(
                    std::min(std::max(cols[std::min(i + k, n - 1)] + rowTerm, lo), hi));
            }
            Entry block[kBlock];
            for (int k = 0; k < kBlock; ++k) {
                block[k] = entries[index[k]];
            }
            write(out + i, block, count, x0 + i, y);
        }
    }
}

// An angled axis, from the table: rows taken out of shifted master rows where that pays, runs
// where the axis is nearly vertical, a lookup per pixel otherwise.
template <typename Entry, typename Writer>
void fillAngled(QImage& dst, const QRect& r, const AxisTable<Entry>& table, const Writer& write,
                bool runsAllowed) {
    const int x0 = r.left();
    const int n = r.width();
    const double stepX = table.stepX;
    const double stepY = table.stepY;
    const auto& lut = table.entries;

    // Every row is the one above shifted along x by stepY/stepX pixels. Rounding the shift to
    // whole pixels moves t by at most half a column step, so while a column step is small, rows
    // are taken out of a precomputed master row. The accumulated shift can run to millions of
    // pixels for a nearly vertical axis, so the rows are taken in bands, each with its own
    // master, and the copies are only worth it while building a master costs well under copying
    // its band.
    const int top = r.top();
    const int rows = r.height();
    const double shiftPerRow = stepY / stepX;
    const int rowsPerBand = static_cast<int>(
        std::min<double>(rows, std::floor(kMaxMasterShift / std::abs(shiftPerRow)) + 1));
    const double masterLength = n + (rowsPerBand - 1) * std::abs(shiftPerRow);
    if (std::abs(stepX) <= kMaxCopyStep && masterLength * 2 <= double(rowsPerBand) * n) {
        std::vector<Entry> master;
        for (int bandTop = top; bandTop <= r.bottom(); bandTop += rowsPerBand) {
            const int bandRows = std::min(rowsPerBand, r.bottom() + 1 - bandTop);
            const int lastShift = static_cast<int>(std::lround((bandRows - 1) * shiftPerRow));
            const int minShift = std::min(0, lastShift);
            master.resize(n + std::abs(lastShift));
            for (std::size_t j = 0; j < master.size(); ++j) {
                master[j] = lut[table.indexAt(x0 + minShift + static_cast<int>(j), bandTop)];
            }
            write.band(dst, master, Band{bandTop, bandRows, x0, n}, [&](int i) {
                return static_cast<int>(std::lround(i * shiftPerRow)) - minShift;
            });
        }
        return;
    }

    if (runsAllowed && std::abs(stepX) < kMaxRunStep) {
        // Nearly vertical: a row's index changes by under 1/16 per pixel, and by the test above
        // the runs of one colour are long (about width × height / 8190 pixels or more). A run ends
        // where the index steps; pixels next to a boundary may take the neighbouring entry, one
        // table step away.
        const int xEnd = x0 + n;
        const double stepsPerIndex = 1 / stepX;
        for (int y = top; y <= r.bottom(); ++y) {
            std::uint32_t* row = rowAt(dst, y);
            const double rowBase = stepY * y + table.offset;
            int x = x0;
            while (x < xEnd) {
                const int k = table.indexAt(x, y);
                double boundary = xEnd;
                if (stepX > 0 && k < kLutSize - 1) {
                    boundary = std::ceil((k + 1 - rowBase) * stepsPerIndex);
                } else if (stepX < 0 && k > 0) {
                    boundary = std::floor((k - rowBase) * stepsPerIndex) + 1;
                }
                const int next = static_cast<int>(std::clamp(boundary, x + 1.0, double(xEnd)));
                fillRun(row + x, next - x, write.runPixel(lut[k], y));
                x = next;
            }
        }
        return;
    }

    fillFromTable(dst, r, table, write);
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
            row[x] = gradient.dithered ? ditheredAt(axis, start, end, x, y)
                                       : colorAt(start, end, tAt(axis, x, y));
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
    const auto exactPixel = [&](int x, int y) {
        return gradient.dithered ? ditheredAt(axis, start, end, x, y)
                                 : colorAt(start, end, tAt(axis, x, y));
    };
    const int x0 = r.left();
    const int n = r.width();

    if (axis.dirX == 0) {
        // Vertical axis: every row is one colour (dithered along y).
        for (int y = r.top(); y <= r.bottom(); ++y) {
            fillRun(rowAt(dst, y) + x0, n, exactPixel(x0, y));
        }
        return;
    }
    if (axis.dirY == 0) {
        // Horizontal axis: every row is the same (dithered along x).
        std::uint32_t* first = rowAt(dst, r.top()) + x0;
        for (int i = 0; i < n; ++i) {
            first[i] = exactPixel(x0 + i, r.top());
        }
        for (int y = r.top() + 1; y <= r.bottom(); ++y) {
            std::memcpy(rowAt(dst, y) + x0, first, n * sizeof(std::uint32_t));
        }
        return;
    }
    if (!gradient.dithered) {
        const auto table =
            axisTable<std::uint32_t>(axis, [&](double t) { return colorAt(start, end, t); });
        fillAngled(dst, r, table, PlainWriter{}, true);
        return;
    }
    // Runs hold one colour only where the threshold is the row's.
    const bool alongX = dithersAlongX(axis);
    const auto table = axisTable<WidePixel>(axis, [&](double t) { return wideAt(start, end, t); });
    fillAngled(dst, r, table, DitherWriter{alongX}, !alongX);
}

}  // namespace tavelo::raster
