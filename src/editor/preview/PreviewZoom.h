#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace tavelo::editor {

// How much of the canvas the preview shows and where: fitted into the view (the initial state),
// or at a scale the user zoomed to, panned anywhere the canvas still covers the view. Geometry
// only; the preview asks it where the canvas goes, and pointer positions map through that.
class PreviewZoom {
public:
    // The view a zoom applies to: its size in points, the full-size canvas in pixels, device
    // pixels per point, and where fitting puts the canvas.
    struct View {
        QSizeF size;
        QSize canvas;
        double ratio = 1;
        QRectF fitted;
    };

    // Device pixels per canvas pixel, at most: at 1600 % a pixel is a 16-pixel square.
    static constexpr double maximumScale = 16;
    // Room kept between a zoomed canvas and the view's edges when it is panned to one.
    static constexpr double edgeRoom = 15;

    bool isFitting() const { return fitting_; }
    // Device pixels per canvas pixel as shown: 1 shows every canvas pixel on one device pixel.
    double shownScale(const View& view) const;
    // Where the canvas shows, in view points; it may reach past the view when zoomed.
    QRectF imageRect(const View& view) const;

    void fit() { fitting_ = true; }
    // Zooms to `scale` keeping the canvas point under `anchor` (view points) where it is; a scale
    // at or below the fitting one fits.
    void zoomTo(const View& view, double scale, QPointF anchor);
    // Zooms by `factor` around `anchor`.
    void zoomBy(const View& view, double factor, QPointF anchor);
    // The next scale of the usual steps (25 %, 50 %, 100 %, 200 % …) in, or out, around the
    // view's centre.
    void stepIn(const View& view);
    void stepOut(const View& view);
    // Moves a zoomed canvas by `delta` view points, as far as it still covers the view.
    void panBy(const View& view, QPointF delta);

private:
    static double fittingScale(const View& view);
    // `rect` moved so the canvas covers the view where it is larger than it, and is centred
    // where it is smaller.
    static QRectF keptInView(const View& view, QRectF rect);

    bool fitting_ = true;
    double scale_ = 1;
    // The canvas's top-left corner in view points while zoomed.
    QPointF origin_;
};

}  // namespace tavelo::editor
