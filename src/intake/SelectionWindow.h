#pragma once

#include <QImage>
#include <QRasterWindow>

#include "platform/capture/ScreenReader.h"

namespace tavelo::intake {

class AreaSelector;

// One screen of the area selector: the frozen picture of that screen, dimmed outside the
// selection, with the crosshair, the magnifier and the selection's size. Input goes to the
// selector, which keeps the one selection all screens show.
class SelectionWindow : public QRasterWindow {
    Q_OBJECT
public:
    SelectionWindow(AreaSelector& selector, platform::ScreenPixels screen);

    // Covers its screen above every other window.
    void cover();
    const platform::ScreenPixels& screenPixels() const { return screen_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A point of this window (logical) as a device pixel of the desktop, and back.
    QPoint desktopPixel(QPointF local) const;
    QPointF local(QPoint desktop) const;
    QRectF local(const QRect& desktop) const;
    qreal scale() const;

    AreaSelector& selector_;
    platform::ScreenPixels screen_;
};

}  // namespace tavelo::intake
