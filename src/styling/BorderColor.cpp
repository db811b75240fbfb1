/*
 * Averages the one-pixel ring around an image's edge into a single straight colour, or gives
 * nullopt when the image is null or under two pixels on a side.
 */
#include "styling/BorderColor.h"

#include <QColor>

namespace tavelo::styling {

std::optional<Color> borderColor(const QImage& image)
{
    if (image.isNull()) {
        return std::nullopt;
    }
    const int w = image.width();
    const int h = image.height();
    if (w < 2 || h < 2) {
        return std::nullopt;
    }

    double red = 0, green = 0, blue = 0, alpha = 0;
    long count = 0;
    auto visit = [&](int x, int y) {
        // pixelColor reads any format as straight RGBA, un-premultiplying where needed.
        const QColor c = image.pixelColor(x, y);
        if (!c.isValid()) {
            return;
        }
        // Alpha doesn't weight the sums, so a fully transparent pixel pulls the mean as much as an
        // opaque one.
        red += c.redF();
        green += c.greenF();
        blue += c.blueF();
        alpha += c.alphaF();
        ++count;
    };

    for (int x = 0; x < w; ++x) {
        visit(x, h - 1);
    }
    for (int x = 0; x < w; ++x) {
        visit(x, 0);
    }
    // The rows took the corners already, so the sides skip them: a 4×3 image counts 4 + 4 + 1 + 1
    // = 10 pixels.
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
    return Color{red / count, green / count, blue / count, alpha / count};
}

}  // namespace tavelo::styling
