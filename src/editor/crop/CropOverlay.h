#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "editor/crop/CropFrame.h"
#include "styling/annotations/Annotation.h"
#include "styling/presets/Color.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace tavelo::styling {
class StyleModel;
class ScreenshotRedaction;
}  // namespace tavelo::styling

namespace tavelo::editor {

// Cropping, over the preview: the whole screenshot with the part kept in a frame, dimmed outside
// it. Edges and corners resize the frame, a drag inside moves it, a drag outside draws a new one;
// a ratio can be locked. Enter or Apply sets the crop, Esc or Cancel leaves it as it was, Reset
// takes the frame back to the whole screenshot. It covers its parent while shown.
class CropOverlay : public QWidget {
    Q_OBJECT

public:
    // The ratios offered, width over height; 0 is free, -1 the screenshot's own.
    struct Ratio {
        const char* label;
        double value;
    };
    static const std::vector<Ratio>& ratios();

    CropOverlay(styling::StyleModel& model, QWidget* parent);

    // The screenshot's redaction: while it reads the text, the crop view says so, as the preview
    // does. The boxes themselves come from the model, which draws them in any case.
    void setRedaction(const styling::ScreenshotRedaction* redaction);

    // Shows the overlay over its parent with the model's crop in the frame.
    void begin();
    void apply();
    void cancel();
    void reset();
    // Locks the frame to the ratio at `index` of ratios(), reshaping it once.
    void setRatioIndex(int index);

    // The frame, in the screenshot's pixels, and where the screenshot is drawn.
    QRectF frame() const { return frame_; }
    QRectF imageRect() const;
    QPointF toWidget(QPointF screenshotPoint) const;
    QPointF toScreenshot(QPointF widgetPoint) const;

signals:
    void finished();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double lockedRatio() const;
    QRectF bounds() const;
    // How near an edge or corner the pointer grabs it, in the screenshot's pixels.
    double reach() const;
    void placeBar();
    void paintRedactionState(QPainter& painter, const QRect& target);
    void updateCursor(QPointF widgetPoint);

    styling::StyleModel& model_;
    QWidget* bar_;
    QComboBox* ratioBox_;
    QLabel* sizeLabel_;
    QRectF frame_;
    // The drag under way.
    CropFrame::Part dragPart_ = CropFrame::Part::outside;
    bool dragging_ = false;
    QPointF dragFrom_;
    QRectF dragStart_;
    // The screenshot as the card shows it (redaction boxes and marks drawn in), scaled to the
    // view, and what it was made from.
    QPixmap scaled_;
    std::vector<QRect> scaledBoxes_;
    std::vector<styling::Annotation> scaledMarks_;
    styling::Color scaledColor_;
    const styling::ScreenshotRedaction* redaction_ = nullptr;
    QTimer* spin_ = nullptr;
    int spinStep_ = 0;
};

}  // namespace tavelo::editor
