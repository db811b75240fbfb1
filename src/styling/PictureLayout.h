#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

namespace tavelo::styling {

// A background picture laid out on a canvas: scaled with Qt's smooth filter to cover the canvas
// (centred, the overhang cropped) or to fit inside it on `bars`. Scaling a photo is by far the
// dearest step of a render, and the editor re-renders on every slider move with the same picture
// and canvas, so the last layout is kept and handed out again while its inputs stay the same.
class PictureLayout {
public:
    // Format_ARGB32_Premultiplied at `canvas` size; null when the picture is null or memory
    // cannot be had. Safe to call from several threads.
    static QImage of(const QImage& picture, QSize canvas, bool fit, const QColor& bars);
};

}  // namespace tavelo::styling
