#include "styling/render/BorderColor.h"

#include <QColor>

namespace tavelo::styling {

std::optional<Color> borderColor(const QImage& image) {
    if (image.isNull()) {
        return std::nullopt;
    }
    const int w = image.width();
    const int h = image.height();
    if (w < 2 || h < 2) {
        return std::nullopt;
    }

    // Sums of whole channel values at the bitmap's own depth are exact, so a border of one
    // colour averages to exactly that colour.
    const bool eightBit = image.depth() <= 32;
    const double scale = eightBit ? 255.0 : 65535.0;
    quint64 red = 0, green = 0, blue = 0, alpha = 0;
    quint64 count = 0;
    auto visit = [&](int x, int y) {
        // pixelColor reads any format as straight RGBA, un-premultiplying where needed.
        const QColor c = image.pixelColor(x, y);
        if (!c.isValid()) {
            return;
        }
        if (eightBit) {
            red += c.red();
            green += c.green();
            blue += c.blue();
            alpha += c.alpha();
        } else {
            const QRgba64 wide = c.rgba64();
            red += wide.red();
            green += wide.green();
            blue += wide.blue();
            alpha += wide.alpha();
        }
        ++count;
    };

    for (int x = 0; x < w; ++x) {
        visit(x, h - 1);
    }
    for (int x = 0; x < w; ++x) {
        visit(x, 0);
    }
    if (h > 2) {
        for (int y = 1; y <= h - 2; ++y) {
            visit(0, y);
        }
        for (int y = 1; y <= h - 2; ++y) {
            visit(w - 1, y);
        }
    }

    if (count == 0) {
        return std::nullopt;
    }
    const auto mean = [&](quint64 sum) { return double(sum) / double(count) / scale; };
    return Color{mean(red), mean(green), mean(blue), mean(alpha)};
}

}  // namespace tavelo::styling
