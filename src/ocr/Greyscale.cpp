#include "ocr/Greyscale.h"

namespace tavelo::ocr {

QImage Greyscale::of(const QImage& image) {
    if (image.isNull()) {
        return {};
    }
    // Colours as they show on screen: straight (not premultiplied) 8-bit channels.
    const QImage rgb =
        image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
            ? image
            : image.convertToFormat(QImage::Format_ARGB32);
    QImage grey(rgb.size(), QImage::Format_Grayscale8);
    if (rgb.isNull() || grey.isNull()) {
        return {};
    }
    // Translucent pixels as they show on white, as the card under a screenshot is: text on a
    // transparent background stays dark on light instead of vanishing into black.
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* out = grey.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const int alpha = qAlpha(in[x]);
            out[x] = uchar((qGray(in[x]) * alpha + 255 * (255 - alpha) + 127) / 255);
        }
    }
    return grey;
}

}  // namespace tavelo::ocr
