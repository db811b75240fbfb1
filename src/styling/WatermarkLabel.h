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

    // Lays the label out for a canvas; needs a running QGuiApplication for font metrics.
    static WatermarkLabel layout(const CanvasGeometry& geometry);

    QRectF textRect() const { return textRect_; }
    QRectF labelRect() const { return labelRect_; }
    double cornerRadius() const { return cornerRadius_; }

    // Fills the label with translucent white, then draws the text in black.
    void draw(QPainter& painter) const;

private:
    QFont font_;
    QRectF textRect_;
    QRectF labelRect_;
    double cornerRadius_ = 0;
};

}  // namespace tavelo::styling
