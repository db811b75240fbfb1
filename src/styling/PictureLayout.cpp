/*
 * Scales a background picture onto a canvas and remembers the latest result for the whole process,
 * in statics guarded by a mutex.
 */
#include "styling/PictureLayout.h"

#include <mutex>

#include <QPainter>

#include "imageio/ImageAllocator.h"

namespace tavelo::styling {

namespace {

// The picture is identified by QImage's cacheKey, which changes when its pixels are modified, so
// no pixels are compared.
struct Key {
    qint64 picture = 0;
    QSize canvas;
    bool fit = false;
    QRgb bars = 0;

    friend bool operator==(const Key&, const Key&) = default;
};

QImage laidOut(const QImage& picture, QSize canvas, bool fit, const QColor& bars) {
    QImage layout = imageio::allocateImage(canvas, QImage::Format_ARGB32_Premultiplied);
    if (layout.isNull()) {
        return {};
    }
    layout.fill(bars);
    // A 4000×2000 picture on a 1000×1000 canvas becomes 1000×500 at (0, 250) when fitted, or
    // 2000×1000 at (-500, 0) when covering.
    const QSize scaled = picture.size().scaled(
        canvas, fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    // A very thin picture can round to zero on one side; the canvas then shows the bars alone.
    if (scaled.isEmpty()) {
        return layout;
    }
    const QPoint origin((canvas.width() - scaled.width()) / 2,
                        (canvas.height() - scaled.height()) / 2);
    QPainter painter(&layout);
    painter.drawImage(origin,
                      picture.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return layout;
}

}  // namespace

QImage PictureLayout::of(const QImage& picture, QSize canvas, bool fit, const QColor& bars) {
    if (picture.isNull() || canvas.isEmpty()) {
        return {};
    }
    static std::mutex mutex;
    static Key lastKey;
    static QImage last;
    const Key key{picture.cacheKey(), canvas, fit, bars.rgba()};
    {
        const std::lock_guard lock(mutex);
        if (!last.isNull() && key == lastKey) {
            return last;
        }
    }
    // Scaling runs unlocked so other threads aren't held up; two may build the same layout, and
    // the later one to finish is kept.
    QImage layout = laidOut(picture, canvas, fit, bars);
    const std::lock_guard lock(mutex);
    lastKey = key;
    last = layout;
    return layout;
}

}  // namespace tavelo::styling
