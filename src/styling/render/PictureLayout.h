#pragma once

#include <functional>
#include <mutex>

#include <QColor>
#include <QImage>
#include <QSize>

namespace tavelo::styling {

// A background picture laid out on a canvas: scaled with Qt's smooth filter to cover the canvas
// (centred, the overhang cropped) or to fit inside it on `bars`. Scaling a photo, and blurring
// it, are by far the dearest steps of a render, and the editor re-renders on every slider move
// with the same picture and canvas, so the last layout and the last blurred layout are kept and
// handed out again while their inputs stay the same. Each style model owns one, so what it
// keeps goes when the editor closes. Safe to use from several threads.
class PictureLayout {
public:
    // Format_ARGB32_Premultiplied at `canvas` size; null when the picture is null or memory
    // cannot be had. Keeps nothing.
    static QImage laidOut(const QImage& picture, QSize canvas, bool fit, const QColor& bars);

    // As laidOut, kept for the next call with the same inputs.
    QImage of(const QImage& picture, QSize canvas, bool fit, const QColor& bars);

    // `layout` (a result of `of`) blurred by `sigma`, from `blur` when it is not the one kept.
    QImage blurred(const QImage& layout, double sigma, const std::function<QImage()>& blur);

private:
    struct Key {
        qint64 picture = 0;
        QSize canvas;
        bool fit = false;
        QRgb bars = 0;

        friend bool operator==(const Key&, const Key&) = default;
    };

    std::mutex mutex_;
    Key key_;
    QImage layout_;
    qint64 blurredFrom_ = 0;
    double blurredSigma_ = 0;
    QImage blurred_;
};

}  // namespace tavelo::styling
