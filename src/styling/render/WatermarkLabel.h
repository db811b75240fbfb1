#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace tavelo::styling {

struct CanvasGeometry;

// The "Made With Tavelo" label in the margin below the screenshot, right-aligned with it.
class WatermarkLabel {
public:
    static const QString& text();

    // The bold rounded font at `pixelSize` (Quicksand when installed, else the bold sans).
    static QFont font(double pixelSize);

    // Lays the label out for a canvas that is the full-size one scaled by `scale` (see
    // StyleSettings::renderScale); needs a running QGuiApplication for font metrics.
    static WatermarkLabel layout(const CanvasGeometry& geometry, double scale = 1);

    // In the rendering's own pixels.
    QRectF textRect() const { return scaled(textRect_); }
    QRectF labelRect() const { return scaled(labelRect_); }
    double cornerRadius() const { return cornerRadius_ * scale_; }

    // Fills the label with translucent white, then draws the text in black.
    void draw(QPainter& painter) const;

private:
    QRectF scaled(const QRectF& r) const { return {r.topLeft() * scale_, r.size() * scale_}; }

    // Laid out at full size, drawn scaled by scale_.
    double scale_ = 1;
    QFont font_;
    QRectF textRect_;
    QRectF labelRect_;
    double cornerRadius_ = 0;
};

}  // namespace tavelo::styling
