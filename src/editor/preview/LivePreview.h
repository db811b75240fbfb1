#pragma once

#include <optional>

#include <QImage>
#include <QPoint>
#include <QWidget>

#include "editor/preview/PreviewRenderer.h"

class QTimer;

namespace tavelo::styling {
class StyleModel;
class ScreenshotRedaction;
}  // namespace tavelo::styling

namespace tavelo::editor {

class AnnotationEditor;
class TextMarkField;
class PreviewNavigator;

// The live preview: the image the editor exports, scaled to fit with its aspect kept, clipped to
// rounded corners of radius 12 over a soft shadow, with a spinner while a redaction is pending.
// A click on a redaction box switches a found one off or on and removes a drawn one; in the
// box-drawing mode a drag draws a box of the user's own instead of dragging the image out.
// The styled image is rendered at the size shown, so every change repaints at once; pressing
// and moving the mouse on it starts a drag of the image. With an annotation editor, the pointer
// goes to the annotation tools first: a drawing tool draws, the select tool takes presses on
// marks; the selected mark is outlined with its handles, and text is typed in place.
class LivePreview : public QWidget {
    Q_OBJECT

public:
    static constexpr double cornerRadius = 12;
    static constexpr double shadowRadius = 10;
    // A canvas smaller than the view is enlarged at most this many times.
    static constexpr int kMaxEnlargement = 4;

    LivePreview(styling::StyleModel& model, styling::ScreenshotRedaction& redaction,
                QWidget* parent = nullptr);

    // Where the image is drawn, in widget coordinates: fitted into the widget, or zoomed (and then
    // possibly larger than the widget).
    QRect imageRect() const;
    // Zoom and panning.
    PreviewNavigator* navigator() const { return navigator_; }
    // Room kept free directly below the image (for the drag tip); the image and that room are
    // centred together.
    void setReservedBelow(int height);
    int reservedBelow() const { return reservedBelow_; }
    // What the last paint showed, at the pixel size it was drawn.
    const QImage& shownImage() const { return shown_; }
    bool spinnerShown() const;

    // Dragging draws a redaction box rather than dragging the image out.
    void setDrawingBoxes(bool on);
    bool isDrawingBoxes() const { return drawingBoxes_; }
    // The screenshot's place in the widget, and widget points in the screenshot's pixels.
    QRectF screenshotRect() const;
    QPointF toScreenshot(QPointF widgetPoint) const;
    QRectF fromScreenshot(const QRect& box) const;
    // Redaction is on but the text could not be read: a badge says the image is not redacted.
    bool notRedactedShown() const;
    // Marks a style or crop put wholly beyond the canvas: a note says how many.
    int offCanvasMarks() const;

    // Hands the pointer to the annotation tools first.
    void setAnnotationEditor(AnnotationEditor* editor);
    // The field a text mark is typed into, over the mark; hidden when none is being edited.
    TextMarkField* textEditor() const { return textEditor_; }
    // Screenshot pixels per widget pixel, at the present size.
    double screenshotPixelsPerPoint() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void dragStarted();
    // Painted with the image in a new place.
    void imageRectChanged(QRect rect);
    // A text mark's field opened or closed.
    void typingChanged(bool typing);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage currentImage(QSize pixels);
    // The canvas's place in the widget, unrounded, which the pointer maps through.
    QRectF imageArea() const;
    // Paints the zoomed canvas: the visible part of a rendering at the zoom's scale (at most the
    // full size), kept until the style changes, so panning does not render anew.
    void paintZoomed(QPainter& painter, const QRectF& target);
    QRect fitRect(QSize canvas) const;
    void paintShadow(QPainter& painter, const QRect& target);
    void paintCheckerboard(QPainter& painter, const QRect& target);
    void paintSpinner(QPainter& painter, const QRect& target);
    void paintNotRedacted(QPainter& painter, const QRect& target);
    void paintBoxOutlines(QPainter& painter);
    // A click at `point`: toggles the found box or removes the drawn box under it, if any.
    bool clickBoxAt(QPointF point);
    QRect draggedBox() const;
    void paintSelection(QPainter& painter);
    void openTextEditor(std::size_t index);
    void placeTextEditor();
    void closeTextEditor();
    void updateCursor();

    styling::StyleModel& model_;
    styling::ScreenshotRedaction& redaction_;
    PreviewRenderer renderer_;
    PreviewNavigator* navigator_ = nullptr;
    // Counts changes of what the preview shows, so a zoomed rendering knows when it is stale.
    quint64 revision_ = 0;
    quint64 zoomedRevision_ = ~quint64(0);
    QImage shown_;
    QImage shadow_;
    QRect shadowTarget_;
    QRect lastImageRect_;
    QTimer* spin_;
    int spinStep_ = 0;
    int reservedBelow_ = 0;
    QPoint pressPos_;
    bool pressed_ = false;
    bool drawingBoxes_ = false;
    bool drawing_ = false;
    QPoint drawEnd_;
    AnnotationEditor* annotations_ = nullptr;
    bool annotating_ = false;
    TextMarkField* textEditor_ = nullptr;
    std::optional<std::size_t> editingText_;
};

}  // namespace tavelo::editor
