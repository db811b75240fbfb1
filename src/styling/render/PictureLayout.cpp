/*
 * Scales a picture to a canvas and keeps one layout and one blurred copy between calls. The
 * blurred copy is matched by the layout's cacheKey, so it is found again only while the same
 * layout is handed back. The mutex guards the kept fields alone: scaling and blurring run
 * unlocked, so threads that miss together each do the work.
 */
#include "styling/render/PictureLayout.h"

#include <mutex>

#include <QPainter>

#include "imageio/ImageAllocator.h"

namespace tavelo::styling {

QImage PictureLayout::laidOut(const QImage& picture, QSize canvas, bool fit, const QColor& bars) {
    if (picture.isNull() || canvas.isEmpty()) {
        return {};
    }
    QImage layout = imageio::allocateImage(canvas, QImage::Format_ARGB32_Premultiplied);
    if (layout.isNull()) {
        return {};
    }
    layout.fill(bars);
    // A 400x200 picture on a 100x100 canvas becomes 100x50 fitted, at (0, 25), or 200x100
    // covering, at (-50, 0).
    const QSize scaled =
        picture.size().scaled(canvas, fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    // Fitting a 1000x1 picture there gives height 0, leaving bars only.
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

QImage PictureLayout::of(const QImage& picture, QSize canvas, bool fit, const QColor& bars) {
    if (picture.isNull() || canvas.isEmpty()) {
        return {};
    }
    const Key key{picture.cacheKey(), canvas, fit, bars.rgba()};
    {
        const std::lock_guard lock(mutex_);
        if (!layout_.isNull() && key == key_) {
            return layout_;
        }
    }
    QImage layout = laidOut(picture, canvas, fit, bars);
    const std::lock_guard lock(mutex_);
    key_ = key;
    layout_ = layout;
    return layout;
}

QImage PictureLayout::blurred(const QImage& layout, double sigma,
                              const std::function<QImage()>& blur) {
    {
        const std::lock_guard lock(mutex_);
        if (!blurred_.isNull() && blurredFrom_ == layout.cacheKey() && blurredSigma_ == sigma) {
            return blurred_;
        }
    }
    QImage result = blur();
    const std::lock_guard lock(mutex_);
    // A null result never matches, so the next call blurs again.
    blurredFrom_ = layout.cacheKey();
    blurredSigma_ = sigma;
    blurred_ = result;
    return result;
}

}  // namespace tavelo::styling
