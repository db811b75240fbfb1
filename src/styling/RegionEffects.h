#pragma once

#include <QImage>
#include <QRect>

namespace tavelo::styling {

// The pixels that stand in for a pixelated or blurred region of the screenshot. Both read only
// `source` (32-bit RGB32 or premultiplied ARGB32) and return an image of `area`'s size in the
// same format; an empty area, or one outside the source, gives a null image.
class RegionEffects {
public:
    // Each block of about `block` pixels square filled with its average. The blocks divide the
    // area evenly, so no thin leftover block keeps a pixel's own value.
    static QImage pixelated(const QImage& source, const QRect& area, double block);

    // A blur of standard deviation about `sigma` (three box blurs), reading `source` around the
    // area as well so its edges blend with what surrounds them.
    static QImage blurred(const QImage& source, const QRect& area, double sigma);
};

}  // namespace tavelo::styling
