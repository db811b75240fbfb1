/*
 * Brings images to 32-bit pixels, passing null ones through.
 */
#include "styling/render/RenderSource.h"

namespace tavelo::styling {

QImage renderSourceFor(const QImage& image) {
    if (image.isNull()) {
        return image;
    }
    // Format_ARGB32 is converted as well, since its colours are not multiplied by alpha.
    if (image.format() == QImage::Format_RGB32 ||
        image.format() == QImage::Format_ARGB32_Premultiplied) {
        return image;
    }
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

}  // namespace tavelo::styling
