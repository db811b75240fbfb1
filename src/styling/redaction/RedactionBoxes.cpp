/*
 * Turns boxes normalised to an image into pixel rectangles, and fills pixel rectangles on a copy
 * of an image, clipping to the image in both steps.
 */
#include "styling/redaction/RedactionBoxes.h"

#include <cmath>

#include <QPainter>

namespace tavelo::styling {

QRect redactionRect(const QRectF& box, QSize imageSize) {
    const double w = imageSize.width();
    const double h = imageSize.height();
    // Flip y: the box's bottom edge lies y·H above the image's bottom row.
    const int left = int(std::lround(box.x() * w));
    const int right = int(std::lround((box.x() + box.width()) * w));
    // With H = 100, y = 0.1 and h = 0.2, top is 100 - 30 = 70 and bottom is 90, so rows 70 to 89
    // are covered.
    const int top = int(std::lround(h - (box.y() + box.height()) * h));
    const int bottom = int(std::lround(h - box.y() * h));
    // QRect's two-point constructor takes inclusive corners, while right and bottom lie one past
    // the last pixel.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & QRect(QPoint(0, 0), imageSize);
}

QImage drawRedactionBoxes(const QImage& image, const std::vector<QRect>& boxes, Color color) {
    if (image.isNull()) {
        return {};
    }
    QImage copy;
    switch (image.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
            copy = image.copy();
            break;
        default:
            // QPainter cannot paint on indexed images, so other formats are converted first,
            // keeping an alpha channel if there is one.
            copy =
                image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32);
    }
    if (boxes.empty() || copy.isNull()) {
        return copy;
    }
    QPainter painter(&copy);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QColor fill = color.toQColor();
    for (const QRect& box : boxes) {
        const QRect rect = box & copy.rect();
        if (!rect.isEmpty()) {
            painter.fillRect(rect, fill);
        }
    }
    return copy;
}

}  // namespace tavelo::styling
