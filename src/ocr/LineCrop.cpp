#include "ocr/LineCrop.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavelo::ocr {

namespace {

// The most common value on the border of `area`: the ground the text sits on.
int groundLevel(const QImage& grey, const QRect& area) {
    std::array<int, 256> histogram{};
    for (int x = area.left(); x <= area.right(); ++x) {
        ++histogram[grey.constScanLine(area.top())[x]];
        ++histogram[grey.constScanLine(area.bottom())[x]];
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        ++histogram[grey.constScanLine(y)[area.left()]];
        ++histogram[grey.constScanLine(y)[area.right()]];
    }
    return int(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
}

}  // namespace

LineCrop::Prepared LineCrop::prepare(const QImage& grey, const QRect& line, Layout layout) {
    const int margin = std::max(2, line.height() / 4);
    const QRect area = line.adjusted(-margin, -margin, margin, margin) & grey.rect();
    if (area.isEmpty()) {
        return {};
    }
    const int ground = groundLevel(grey, area);
    // The ink is the level farthest from the ground inside the line.
    int ink = ground;
    for (int y = line.top(); y <= line.bottom(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = line.left(); x <= line.right(); ++x) {
            if (std::abs(row[x] - ground) > std::abs(ink - ground)) {
                ink = row[x];
            }
        }
    }
    const int contrast = std::abs(ink - ground);
    if (contrast == 0) {
        return {};
    }

    // Map ground to white and ink to black, whichever is lighter on screen.
    QImage normalised(area.size(), QImage::Format_Grayscale8);
    std::array<uchar, 256> lut{};
    for (int v = 0; v < 256; ++v) {
        const double t = std::clamp(double(std::abs(v - ground)) / contrast, 0.0, 1.0);
        lut[v] = uchar(std::lround(255 * (1 - t)));
    }
    for (int y = 0; y < area.height(); ++y) {
        const uchar* src = grey.constScanLine(area.top() + y) + area.left();
        uchar* dst = normalised.scanLine(y);
        for (int x = 0; x < area.width(); ++x) {
            dst[x] = lut[src[x]];
        }
    }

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
