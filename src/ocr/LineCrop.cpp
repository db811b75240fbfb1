#include "ocr/LineCrop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <QPoint>

namespace tavelo::ocr {

namespace {

// The ground the text sits on, column by column across `area`: the most common level in the
// line's own rows over a window about two line heights wide. A window holds more ground than ink
// even in bold text, and a local ground follows a highlight behind part of the line (a selection,
// the current line) as well as the page beside it.
std::vector<int> groundLevels(const QImage& grey, const QRect& line, const QRect& area) {
    const int reach = std::max(2, line.height());
    std::array<int, 256> window{};
    auto add = [&](int x, int sign) {
        if (x >= line.left() && x <= line.right()) {
            for (int y = line.top(); y <= line.bottom(); ++y) {
                window[grey.constScanLine(y)[x]] += sign;
            }
        }
    };
    for (int x = line.left(); x < line.left() + reach; ++x) {
        add(x, 1);
    }
    // The ground changes slowly along a line; finding the most common level every half reach is
    // close enough and keeps long lines cheap.
    const int step = std::max(1, reach / 2);
    std::vector<int> levels(area.width());
    int level = 0;
    for (int x = line.left(); x <= line.right(); ++x) {
        add(x + reach, 1);
        add(x - reach - 1, -1);
        if ((x - line.left()) % step == 0) {
            level = int(std::max_element(window.begin(), window.end()) - window.begin());
        }
        levels[x - area.left()] = level;
    }
    // The margins beside the line take the ground of its nearest column.
    const int first = line.left() - area.left();
    const int last = line.right() - area.left();
    std::fill(levels.begin(), levels.begin() + first, levels[first]);
    std::fill(levels.begin() + last + 1, levels.end(), levels[last]);
    return levels;
}

// Ink in the margin around the line that reaches the crop's edge belongs to something else: a
// neighbouring line, or the page around a highlight that is darker than the highlight's own
// ground. It is cleared, so the recogniser sees one line on white.
void clearOuterInk(QImage& normalised, const QRect& lineInCrop) {
    const int w = normalised.width();
    const int h = normalised.height();
    auto isOuterInk = [&](int x, int y) {
        return !lineInCrop.contains(x, y) && normalised.constScanLine(y)[x] < 128;
    };
    std::vector<QPoint> stack;
    for (int x = 0; x < w; ++x) {
        stack.emplace_back(x, 0);
        stack.emplace_back(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        stack.emplace_back(0, y);
        stack.emplace_back(w - 1, y);
    }
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        if (p.x() < 0 || p.y() < 0 || p.x() >= w || p.y() >= h || !isOuterInk(p.x(), p.y())) {
            continue;
        }
        normalised.scanLine(p.y())[p.x()] = 255;
        stack.emplace_back(p.x() + 1, p.y());
        stack.emplace_back(p.x() - 1, p.y());
        stack.emplace_back(p.x(), p.y() + 1);
        stack.emplace_back(p.x(), p.y() - 1);
    }
}

// Underlines (links, spelling marks, highlighted names) are read as underscores or glue letters
// together; a thin dark stroke much longer than the line is tall is one, and goes.
void clearUnderlines(QImage& normalised, int lineHeight) {
    const int minLength = std::max(24, 2 * lineHeight);
    const int w = normalised.width();
    const int h = normalised.height();
    auto dark = [&](int x, int y) {
        return y >= 0 && y < h && normalised.constScanLine(y)[x] < 128;
    };
    std::vector<std::pair<int, std::pair<int, int>>> strokes;  // row, [x0, x1)
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w;) {
            if (!dark(x, y)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < w && dark(end, y)) {
                ++end;
            }
            if (end - x >= minLength) {
                // Thin: two rows above and below, little of the stroke's length is dark.
                int beside = 0;
                for (int i = x; i < end; ++i) {
                    beside += dark(i, y - 2) + dark(i, y + 2);
                }
                if (beside < 0.6 * (end - x)) {
                    strokes.push_back({y, {x, end}});
                }
            }
            x = end;
        }
    }
    for (const auto& [y, span] : strokes) {
        std::fill(normalised.scanLine(y) + span.first, normalised.scanLine(y) + span.second,
                  uchar(255));
    }
}

}  // namespace

LineCrop::Prepared LineCrop::prepare(const QImage& grey, const QRect& line, Layout layout) {
    const int margin = std::max(2, line.height() / 4);
    const QRect area = line.adjusted(-margin, -margin, margin, margin) & grey.rect();
    const QRect own = line & grey.rect();
    if (area.isEmpty() || own.isEmpty()) {
        return {};
    }
    const std::vector<int> ground = groundLevels(grey, own, area);
    // The ink is the level farthest from the ground inside the line.
    int contrast = 0;
    for (int y = own.top(); y <= own.bottom(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = own.left(); x <= own.right(); ++x) {
            contrast = std::max(contrast, std::abs(row[x] - ground[x - area.left()]));
        }
    }
    if (contrast == 0) {
        return {};
    }

    // Map ground to white and ink to black, whichever is lighter on screen.
    QImage normalised(area.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < area.height(); ++y) {
        const uchar* src = grey.constScanLine(area.top() + y) + area.left();
        uchar* dst = normalised.scanLine(y);
        for (int x = 0; x < area.width(); ++x) {
            const double t = std::clamp(double(std::abs(src[x] - ground[x])) / contrast, 0.0, 1.0);
            dst[x] = uchar(std::lround(255 * (1 - t)));
        }
    }
    clearOuterInk(normalised, own.translated(-area.topLeft()));
    clearUnderlines(normalised, own.height());

    // Very long lines (a dotted rule across a huge canvas) are not enlarged beyond a sane width.
    const double scale = std::clamp(
        std::min(double(layout.glyphHeight) / line.height(), double(kMaxWidth) / area.width()), 1.0,
        kMaxScale);
    QImage scaled = scale > 1.01
                        ? normalised.scaled(int(std::lround(area.width() * scale)),
                                            int(std::lround(area.height() * scale)),
                                            Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        : normalised;
    // White space at the ends keeps the recogniser from reading the crop's edge as a quote or a
    // bracket; little above and below keeps the glyphs large when it scales the line to its own
    // height.
    const int padX = layout.endPadding;
    const int padY = 4;
    QImage padded(scaled.width() + 2 * padX, scaled.height() + 2 * padY, QImage::Format_Grayscale8);
    padded.fill(255);
    for (int y = 0; y < scaled.height(); ++y) {
        std::copy_n(scaled.constScanLine(y), scaled.width(), padded.scanLine(y + padY) + padX);
    }
    const int top = padY + int(std::floor((line.top() - area.top()) * scale));
    const int bottom = padY + int(std::ceil((line.bottom() + 1 - area.top()) * scale)) - 1;
    return {padded, scale, top, std::min(bottom, padded.height() - 1)};
}

}  // namespace tavelo::ocr
