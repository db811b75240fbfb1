#pragma once

#include <QImage>
#include <QPoint>
#include <QRectF>

class QPainter;

namespace tavelo::intake {

// The loupe beside the selector's crosshair: the pixels around the pointer enlarged, the one
// under it framed, with its position and colour written below.
class Magnifier {
public:
    static constexpr int kPixelsAcross = 15;  // odd, so one pixel is in the middle
    static constexpr int kZoom = 8;

    // Draws the loupe for the pixel `pixel` of `screen` (pixels of that image), labelled with
    // `position` (the pixel on the desktop), near `pointer` (logical window coordinates) and
    // inside `bounds`.
    static void paint(QPainter& painter, const QImage& screen, QPoint pixel, QPoint position,
                      QPointF pointer, const QRectF& bounds);
};

}  // namespace tavelo::intake
