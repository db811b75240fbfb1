#pragma once

#include <functional>

#include <QCursor>
#include <QObject>
#include <QPointF>
#include <QRectF>

#include "editor/preview/PreviewZoom.h"

class QAction;
class QLabel;
class QWidget;

namespace tavelo::editor {

// Zoom and panning for the preview: Ctrl+wheel zooms around the pointer, Ctrl+plus and
// Ctrl+minus around the centre, Ctrl+0 fits and Ctrl+1 shows 100 % (one canvas pixel per device
// pixel). Zoomed in, the middle button or Space with the left button drags the canvas, and the
// wheel scrolls it (Shift+wheel sideways). The level shows in a small label in the corner while
// zoomed. It watches the preview's events and takes only these; everything else (drawing,
// selecting, clicks on redaction boxes) reaches the preview, which maps it through imageRect().
class PreviewNavigator : public QObject {
    Q_OBJECT

public:
    PreviewNavigator(QWidget* preview, std::function<PreviewZoom::View()> view);

    const PreviewZoom& zoom() const { return zoom_; }
    PreviewZoom::View view() const { return view_(); }
    // Where the canvas shows in the preview, in its points.
    QRectF imageRect() const { return zoom_.imageRect(view_()); }
    double shownScale() const { return zoom_.shownScale(view_()); }
    bool isPanning() const { return panning_; }

    void zoomIn();
    void zoomOut();
    void fit();
    void showActualSize();
    void zoomAt(double factor, QPointF anchor);
    void panBy(QPointF delta);

    QAction* zoomInAction() const { return zoomIn_; }
    QAction* zoomOutAction() const { return zoomOut_; }
    QAction* fitAction() const { return fit_; }
    QAction* actualSizeAction() const { return actualSize_; }

signals:
    void zoomChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addAction(const QString& name, const QString& text, const QList<QKeySequence>& keys,
                       void (PreviewNavigator::*slot)());
    bool wheel(QEvent* event);
    void changed();
    void placeLabel();
    void setSpaceHeld(bool held);

    QWidget* preview_;
    std::function<PreviewZoom::View()> view_;
    PreviewZoom zoom_;
    QLabel* level_;
    QAction* zoomIn_;
    QAction* zoomOut_;
    QAction* fit_;
    QAction* actualSize_;
    bool spaceHeld_ = false;
    bool panning_ = false;
    QPointF panFrom_;
    QCursor cursorBefore_;
};

}  // namespace tavelo::editor
