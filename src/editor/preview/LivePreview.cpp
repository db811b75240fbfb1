/*
 * Paints the styled canvas into the widget and turns the mouse into annotation edits, redaction
 * boxes or a drag of the image. The navigator decides where the canvas lies; painting and the
 * mapping between widget points and screenshot pixels both start from that one place, so what is
 * clicked is what is seen. A press goes first to an open text field, then to the annotation tools,
 * and only then counts as a click, a box or a drag, which flags remember until the release. Model
 * changes merely raise a counter, which the zoomed painting compares to know whether its rendering
 * still holds.
 */
#include "editor/preview/LivePreview.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include "editor/annotate/AnnotationEditor.h"
#include "editor/annotate/TextMarkField.h"
#include "editor/preview/PreviewBadges.h"
#include "editor/preview/PreviewNavigator.h"
#include "raster/DropShadow.h"
#include "styling/Styling.h"

namespace tavelo::editor {

namespace {

// Room for the shadow around the image: three standard deviations of a radius-10 shadow.
constexpr int kShadowMargin = 15;

}  // namespace

LivePreview::LivePreview(styling::StyleModel& model, styling::ScreenshotRedaction& redaction,
                         QWidget* parent)
    : QWidget(parent), model_(model), redaction_(redaction), spin_(new QTimer(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The painting leaves the widget bare around the shadow, so Qt has to fill the background
    // before each paint event.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setCursor(Qt::OpenHandCursor);
    setToolTip(QString());
    // A click on the preview gives the keyboard back to the canvas (tool keys, Delete, undo),
    // whatever field had it before.
    setFocusPolicy(Qt::ClickFocus);
    // The navigator gets a callback rather than fixed values: each call reads the widget size,
    // canvas size and pixel ratio afresh, so a resize or a move to another screen needs no message
    // from here.
    navigator_ = new PreviewNavigator(this, [this] {
        const QSize canvas = PreviewRenderer::fullCanvasSize(model_);
        return PreviewZoom::View{QSizeF(size()), canvas, devicePixelRatioF(),
                                 QRectF(fitRect(canvas))};
    });
    // One counter serves all three sources. It only goes up, so paintZoomed() needs a single
    // comparison to see that something has changed since its last rendering.
    const auto stale = [this] { ++revision_; };
    connect(&model_, &styling::StyleModel::changed, this, stale);
    connect(&redaction_, &styling::ScreenshotRedaction::changed, this, stale);
    connect(&styling::AppState::shared(), &styling::AppState::changed, this, stale);
    spin_->setInterval(PreviewBadges::spinnerInterval);
    // The step wraps at the number of spokes, and the repaint asked for here also decides whether
    // the timer goes on: paintEvent() stops it once nothing is pending.
    connect(spin_, &QTimer::timeout, this, [this] {
        spinStep_ = (spinStep_ + 1) % PreviewBadges::spinnerSpokes;
        update();
    });
}

QSize LivePreview::sizeHint() const {
    return {760, 600};
}

QSize LivePreview::minimumSizeHint() const {
    return {200, 150};
}

bool LivePreview::spinnerShown() const {
    return redaction_.isPending();
}

// Works in widget coordinates and gives an empty rectangle when the canvas or the space within the
// margins is empty, which paintEvent() takes as nothing to paint. A 760 x 600 widget leaves 730 x
// 570 inside the margins; with nothing reserved below, a 1460 x 900 canvas becomes 730 x 450 at
// (15, 75).
QRect LivePreview::fitRect(QSize canvas) const {
    const QRect area =
        rect().adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
    if (canvas.isEmpty() || area.isEmpty()) {
        return {};
    }
    // The image and the room below it (for the drag tip) form one block, centred in the widget.
    const int below = std::min(reservedBelow_, area.height() / 2);
    QSize fitted = canvas.scaled(area.size() - QSize(0, below), Qt::KeepAspectRatio);
    // A small canvas is enlarged only by whole device pixels per pixel, and at most a few times:
    // blown up further, it would only show its pixels as blocks.
    const qreal ratio = devicePixelRatioF();
    // Measured in device pixels per canvas pixel. A 200 x 100 canvas in 730 x 570 at ratio 2 first
    // fits as 730 x 365, which is 3.65 x 2 = 7.3; that is floored to 7, held to 4, and the result
    // is 200 x 4 / 2 = 400 by 200. A value such as 1.46 drops to 1, one device pixel for each
    // canvas pixel.
    const double enlargement = double(fitted.width()) / canvas.width() * ratio;
    if (enlargement > 1) {
        const double whole = std::clamp(std::floor(enlargement), 1.0, double(kMaxEnlargement));
        fitted = QSize(int(std::lround(canvas.width() * whole / ratio)),
                       int(std::lround(canvas.height() * whole / ratio)));
    }
    return QRect(area.x() + (area.width() - fitted.width()) / 2,
                 area.y() + (area.height() - fitted.height() - below) / 2, fitted.width(),
                 fitted.height());
}

void LivePreview::setReservedBelow(int height) {
    // A negative height would push the image down and let it grow past the lower margin, so it
    // counts as none.
    reservedBelow_ = std::max(0, height);
    update();
}

QRectF LivePreview::imageArea() const {
    return navigator_->imageRect();
}

QRect LivePreview::imageRect() const {
    return imageArea().toRect();
}

bool LivePreview::notRedactedShown() const {
    return redaction_.state() == styling::ScreenshotRedaction::State::failed;
}

QImage LivePreview::currentImage(QSize pixels) {
    // The redaction boxes are part of the style: the renderer draws them.
    return renderer_.render(model_, pixels);
}

void LivePreview::paintNotRedacted(QPainter& painter, const QRect& target) {
    PreviewBadges::paintNotRedacted(painter, target);
}

void LivePreview::paintCheckerboard(QPainter& painter, const QRect& target) {
    // What shows through a transparent canvas, as image editors show it: squares of two greys
    // near the window's own colour, so the card's edges and shadow stay readable in any theme.
    const QColor base = palette().color(QPalette::Window);
    // The squares are derived from the window colour in dark themes and fixed in light ones. For a
    // dark grey of value 40 they come out at 54 and 46, both a little brighter than the window.
    const bool dark = base.lightness() < 128;
    const QColor light = dark ? base.lighter(135) : QColor(255, 255, 255);
    const QColor square = dark ? base.lighter(115) : QColor(214, 214, 214);
    constexpr int kSquare = 8;
    // One tile holds two squares of each grey, set diagonally, so that repeating it in both
    // directions continues the pattern without a seam.
    QPixmap tile(2 * kSquare, 2 * kSquare);
    tile.fill(light);
    {
        // The inner block ends this painter before the tile is used: a pixmap should not be drawn
        // from while a painter is still active on it.
        QPainter p(&tile);
        p.fillRect(0, 0, kSquare, kSquare, square);
        p.fillRect(kSquare, kSquare, kSquare, kSquare, square);
    }
    painter.drawTiledPixmap(target, tile, QPoint(0, 0));
}

void LivePreview::paintShadow(QPainter& painter, const QRect& target) {
    const qreal ratio = devicePixelRatioF();
    // The shadow is kept between paints and made again only when the image's rectangle or the
    // pixel ratio changes, so spinner ticks and selection repaints reuse it. A new parameter that
    // alters its look has to join this test, or the old shadow stays.
    if (shadowTarget_ != target || shadow_.devicePixelRatio() != ratio) {
        shadowTarget_ = target;
        const QRect area =
            target.adjusted(-kShadowMargin, -kShadowMargin, kShadowMargin, kShadowMargin);
        shadow_ = QImage(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        shadow_.fill(Qt::transparent);
        raster::RoundedRectShadow shadow;
        // The shadow image is drawn in device pixels, so every length is multiplied by the ratio:
        // at ratio 2 the margin of 15 becomes 30 and the sigma of 5 becomes 10.
        shadow.shape = QRectF(kShadowMargin * ratio, kShadowMargin * ratio, target.width() * ratio,
                              target.height() * ratio);
        shadow.radius = cornerRadius * ratio;
        shadow.sigma = shadowRadius / 2 * ratio;
        shadow.color = {0, 0, 0, 0.33f};
        // The image covers the inside opaquely; only the rim needs the shadow.
        shadow.covered = QRegion(shadow.shape.toRect().adjusted(int(cornerRadius * ratio), 0,
                                                                -int(cornerRadius * ratio), 0));
        raster::drawRoundedRectShadow(shadow_, shadow_.rect(), shadow);
        // Set only after the drawing, which counts in raw pixels. From here on drawImage() takes
        // the image at its size in widget units.
        shadow_.setDevicePixelRatio(ratio);
    }
    painter.drawImage(target.topLeft() - QPoint(kShadowMargin, kShadowMargin), shadow_);
}

void LivePreview::paintSpinner(QPainter& painter, const QRect& target) {
    PreviewBadges::paintSpinner(painter, target, spinStep_);
}

void LivePreview::paintEvent(QPaintEvent*) {
    const QRect target = imageRect();
    if (target.isEmpty()) {
        return;
    }
    // Comparing at paint time catches every cause of a move, be it a resize, a zoom or wider
    // margins. The new place is stored before the signal goes out, so each place is announced
    // once.
    if (target != lastImageRect_) {
        lastImageRect_ = target;
        emit imageRectChanged(target);
    }
    const qreal ratio = devicePixelRatioF();
    QPainter painter(this);
    if (navigator_->zoom().isFitting()) {
        // Asks for device pixels, rounded up: a target 333 wide at ratio 1.5 needs 499.5, so 500
        // are requested. This branch renders on every paint, unlike the zoomed one.
        shown_ = currentImage(
            QSize(int(std::ceil(target.width() * ratio)), int(std::ceil(target.height() * ratio))));
        paintShadow(painter, target);
        painter.setRenderHint(QPainter::Antialiasing);
        // Enlarged, the pixels stay sharp; reduced, they are averaged.
        painter.setRenderHint(QPainter::SmoothPixmapTransform,
                              shown_.width() >= target.width() * ratio);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(target), cornerRadius, cornerRadius);
        painter.setClipPath(clip);
        if (model_.backgroundFill() == styling::BackgroundFill::none) {
            paintCheckerboard(painter, target);
        }
        painter.drawImage(QRectF(target), shown_);
        // Without this the spinner, the handles and the notes drawn next would be cut off at the
        // rounded corners too.
        painter.setClipping(false);
    } else {
        paintZoomed(painter, imageArea());
    }
    // What shows of the canvas: where the badges go.
    const QRect visible = target & rect();

    const bool pending = redaction_.isPending();
    if (pending) {
        paintSpinner(painter, visible);
        // Starting a running timer begins its interval again, so frequent repaints would keep
        // putting off the next step of the spinner.
        if (!spin_->isActive()) {
            spin_->start();
        }
    } else {
        spin_->stop();
    }
    // The outlines and the selection come after the image because they are aids on top of it: they
    // are not part of shown_.
    paintBoxOutlines(painter);
    paintSelection(painter);
    if (notRedactedShown()) {
        paintNotRedacted(painter, visible);
    }
    if (const int off = offCanvasMarks(); off > 0) {
        PreviewBadges::paintNote(
            painter, visible,
            off == 1
                ? tr("A mark lies beyond the canvas: widen the margins or the crop to reach it")
                : tr("%1 marks lie beyond the canvas: widen the margins or the crop to reach "
                     "them")
                      .arg(off));
    }
}

int LivePreview::offCanvasMarks() const {
    // This runs on every paint, so the usual case of no marks is answered without working out the
    // settings.
    return model_.annotations().empty() ? 0 : styling::OffCanvasMarks::count(model_.settings());
}

void LivePreview::paintZoomed(QPainter& painter, const QRectF& target) {
    const double scale = navigator_->shownScale();
    const QSize canvas = PreviewRenderer::fullCanvasSize(model_);
    // At 100 % and beyond, the full-size rendering, its pixels enlarged; below, one at the
    // scale shown.
    const double f = std::min(scale, 1.0);
    const QSize pixels(std::max(1, int(std::lround(canvas.width() * f))),
                       std::max(1, int(std::lround(canvas.height() * f))));
    // The first zoomed paint renders in any case, since zoomedRevision_ starts at a value the
    // counter does not begin with. The size is compared as well because the fitted branch writes
    // to the same shown_, and because a zoom below 100 % changes the pixels needed. Beyond 100 %
    // the size stays the same, so zooming further in reuses the rendering.
    if (zoomedRevision_ != revision_ || shown_.size() != pixels) {
        shown_ = currentImage(pixels);
        zoomedRevision_ = revision_;
    }
    const QRectF visible = target & QRectF(rect());
    if (visible.isEmpty() || shown_.isNull()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale < 1);
    QPainterPath clip;
    clip.addRoundedRect(target, cornerRadius, cornerRadius);
    painter.setClipPath(clip);
    if (model_.backgroundFill() == styling::BackgroundFill::none) {
        paintCheckerboard(painter, visible.toAlignedRect());
    }
    // Only the visible part is drawn: the whole canvas at 1600 % would be tens of thousands of
    // pixels wide.
    const double kx = shown_.width() / target.width();
    const double ky = shown_.height() / target.height();
    const QRectF source((visible.x() - target.x()) * kx, (visible.y() - target.y()) * ky,
                        visible.width() * kx, visible.height() * ky);
    painter.drawImage(visible, shown_, source);
    painter.restore();
}

void LivePreview::setDrawingBoxes(bool on) {
    drawingBoxes_ = on;
    // Switching the mode drops a box that is half drawn, so its preview does not linger.
    drawing_ = false;
    updateCursor();
    update();
}

void LivePreview::updateCursor() {
    const bool drawingMarks = annotations_ && annotations_->tool() != AnnotationTool::select;
    setCursor(drawingBoxes_ || drawingMarks ? Qt::CrossCursor : Qt::OpenHandCursor);
}

// The editor is kept as a plain pointer and is not owned here. Meant to be called once, as each
// call makes a field and a set of connections.
void LivePreview::setAnnotationEditor(AnnotationEditor* editor) {
    annotations_ = editor;
    textEditor_ = new TextMarkField(this);
    // Text is passed on only while a mark is being edited. The field is placed again after each
    // change, since its position and font are taken from the mark, which has just changed.
    connect(textEditor_, &TextMarkField::edited, this, [this](const QString& text) {
        if (editingText_) {
            annotations_->setText(*editingText_, text);
            placeTextEditor();
        }
    });
    connect(textEditor_, &TextMarkField::finished, this, &LivePreview::closeTextEditor);
    connect(editor, &AnnotationEditor::textEditRequested, this, &LivePreview::openTextEditor);
    connect(editor, &AnnotationEditor::selectionChanged, this, qOverload<>(&QWidget::update));
    // The text is finished before anything else, so a mark being typed is not left open under
    // another tool.
    connect(editor, &AnnotationEditor::toolChanged, this, [this] {
        closeTextEditor();
        updateCursor();
        update();
    });
    connect(this, &LivePreview::imageRectChanged, this, &LivePreview::placeTextEditor);
    updateCursor();
}

double LivePreview::screenshotPixelsPerPoint() const {
    const QRectF shot = screenshotRect();
    // A 2000 pixel crop shown 500 wide gives 4. With nothing shown the answer is 1, which keeps
    // callers from dividing by zero or working with a zero tolerance.
    return shot.isEmpty() ? 1.0 : model_.cropArea().width() / shot.width();
}

void LivePreview::paintSelection(QPainter& painter) {
    const styling::Annotation* a = annotations_ ? annotations_->selected() : nullptr;
    if (!a) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight);
    QPen dashed(accent, 1.2, Qt::DashLine);
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    const QRectF bounds = styling::AnnotationShapes::bounds(*a);
    // The margin of 3 is added after the mapping, so the frame keeps the same distance from the
    // mark at every zoom.
    const QRectF shown = fromScreenshot(bounds.toAlignedRect()).adjusted(-3, -3, 3, 3);
    painter.drawRect(shown);
    painter.setPen(QPen(accent, 1.5));
    painter.setBrush(Qt::white);
    for (const QPointF& handle : annotations_->handles()) {
        // fromScreenshot() takes a rectangle, so a handle goes through it as one of no size, and
        // its corner is the point wanted. The radius is in widget units and does not grow with the
        // zoom.
        const QRectF at = fromScreenshot(QRect(handle.toPoint(), QSize(0, 0)));
        painter.drawEllipse(at.topLeft(), 4.5, 4.5);
    }
    painter.restore();
}

void LivePreview::openTextEditor(std::size_t index) {
    // Recorded first, because placeTextEditor() finds the mark through this index.
    editingText_ = index;
    const std::vector<styling::Annotation>& all = model_.annotations();
    if (index >= all.size()) {
        return;
    }
    placeTextEditor();
    emit typingChanged(true);
    textEditor_->open(all[index].text);
}

// Runs when the field opens, when its text changes and when the image moves. The index is checked
// each time, because marks can be removed while one is being typed, and the field then closes.
void LivePreview::placeTextEditor() {
    if (!editingText_ || !textEditor_) {
        return;
    }
    const std::vector<styling::Annotation>& all = model_.annotations();
    if (*editingText_ >= all.size()) {
        closeTextEditor();
        return;
    }
    const styling::Annotation& a = all[*editingText_];
    QFont font = styling::AnnotationShapes::textFont(a);
    // Screenshot pixels map to the widget by a scale and a shift; the field's text starts where
    // the mark's first line does, in a font of the size shown.
    const QRectF unit = fromScreenshot(QRect(0, 0, 1000, 1000));
    // With a 1000 pixel crop shown 500 wide, k is 0.5: a font of 32 is shown at 16, and a line
    // starting at (200, 100) lies (100, 50) from where the screenshot's pixel (0, 0) falls. The
    // font does not go below 6 pixels, so the text can still be seen in a tiny view.
    const double k = unit.width() / 1000;
    font.setPixelSize(std::max(6, int(std::lround(a.fontSize * k))));
    const QPointF origin = styling::AnnotationShapes::textLineRects(a).front().topLeft();
    textEditor_->place(font, unit.topLeft() + origin * k);
}

void LivePreview::closeTextEditor() {
    if (!editingText_) {
        return;
    }
    const std::size_t index = *editingText_;
    // Cleared before the field is hidden, so if hiding it leads back here, the check at the top
    // returns and the mark is finished only once.
    editingText_.reset();
    textEditor_->hide();
    annotations_->finishText(index);
    emit typingChanged(false);
    setFocus(Qt::OtherFocusReason);
}

QRectF LivePreview::screenshotRect() const {
    const QRectF target = imageArea();
    const styling::CanvasGeometry g = PreviewRenderer::fullGeometry(model_);
    if (target.isEmpty() || g.canvas.isEmpty()) {
        return {};
    }
    // One factor serves both directions, as the canvas keeps its aspect. With a 1600 wide canvas
    // shown 800 wide from x = 20, k is 0.5 and a screenshot at canvas x = 200 starts at 120.
    const double k = double(target.width()) / g.canvas.width();
    return QRectF(target.x() + g.screenshot.x() * k, target.y() + g.screenshot.y() * k,
                  g.screenshot.width() * k, g.screenshot.height() * k);
}

// The card shows the crop, so the screenshot's pixels are placed by the crop's.
QPointF LivePreview::toScreenshot(QPointF widgetPoint) const {
    const QRectF shot = screenshotRect();
    const QRect shown = model_.cropArea();
    if (shot.isEmpty() || shown.isEmpty()) {
        return {};
    }
    // With a crop from x = 100, 400 wide, shown 200 wide from widget x = 50, the point 150 gives
    // 100 + 100 x 400 / 200 = 300. Points outside the image are not held back: they map to pixels
    // beyond the crop, and callers that mind have to check.
    return QPointF(shown.x() + (widgetPoint.x() - shot.x()) * shown.width() / shot.width(),
                   shown.y() + (widgetPoint.y() - shot.y()) * shown.height() / shot.height());
}

QRectF LivePreview::fromScreenshot(const QRect& box) const {
    const QRectF shot = screenshotRect();
    const QRect shown = model_.cropArea();
    if (shot.isEmpty() || shown.isEmpty()) {
        return {};
    }
    // The reverse of toScreenshot(), with a factor for each axis; the two have to change together,
    // or clicks miss the boxes painted.
    const double kx = shot.width() / shown.width();
    const double ky = shot.height() / shown.height();
    return QRectF(shot.x() + (box.x() - shown.x()) * kx, shot.y() + (box.y() - shown.y()) * ky,
                  box.width() * kx, box.height() * ky);
}

QRect LivePreview::draggedBox() const {
    const QPointF a = toScreenshot(pressPos_);
    const QPointF b = toScreenshot(drawEnd_);
    // The drag may run in any direction, hence the normalizing. Edges are rounded outwards so that
    // pixels touched in part are covered: 10.3 to 20.6 becomes 10 to 21. What lies outside the
    // crop is cut off, which can leave an empty box.
    return QRectF(a, b).normalized().toAlignedRect() & model_.cropArea();
}

void LivePreview::paintBoxOutlines(QPainter& painter) {
    // Found lines switched off keep a dashed outline, so they can be clicked on again; the box
    // being drawn shows where it will go.
    painter.save();
    // Boxes reaching past a crop show only where the card does.
    painter.setClipRect(screenshotRect().adjusted(-1, -1, 1, 1));
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(palette().color(QPalette::Highlight), 1.5, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (redaction_.state() == styling::ScreenshotRedaction::State::ready) {
        const std::vector<QRect>& found = redaction_.foundBoxes();
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (!redaction_.isFoundBoxEnabled(i)) {
                painter.drawRect(fromScreenshot(found[i]));
            }
        }
    }
    // Set only once the mouse has moved far enough, so a plain press shows nothing. The preview
    // uses the same draggedBox() as the release, so the box added is the one shown.
    if (drawing_) {
        QColor fill = redaction_.redactionColor().toQColor();
        fill.setAlphaF(0.5f);
        painter.setBrush(fill);
        painter.drawRect(fromScreenshot(draggedBox()));
    }
    painter.restore();
}

bool LivePreview::clickBoxAt(QPointF point) {
    const QPointF at = toScreenshot(point);
    // A box cut off by the crop is not there to click.
    if (!QRectF(model_.cropArea()).contains(at)) {
        return false;
    }
    const std::vector<QRect>& drawn = redaction_.manualBoxes();
    // Counts down from the last box, so where two overlap the later one in the list goes first.
    // The test comes before the decrement, which keeps the unsigned index from passing below zero:
    // with three boxes it takes 2, 1, 0.
    for (std::size_t i = drawn.size(); i-- > 0;) {
        // Compared as fractions: a box from 10 and 5 wide reaches to 15, so a click at 14.7 hits
        // it, while rounding the click to 15 would miss.
        if (QRectF(drawn[i]).contains(at)) {
            redaction_.removeManualBox(i);
            // Returns at once, as the list has just been changed by the removal and one click is
            // to act on one box.
            return true;
        }
    }
    if (redaction_.state() != styling::ScreenshotRedaction::State::ready) {
        return false;
    }
    const std::vector<QRect>& found = redaction_.foundBoxes();
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (QRectF(found[i]).contains(at)) {
            redaction_.setFoundBoxEnabled(i, !redaction_.isFoundBoxEnabled(i));
            return true;
        }
    }
    return false;
}

void LivePreview::mousePressEvent(QMouseEvent* event) {
    if (editingText_) {
        // A click outside the field ends the typing, and with the text tool does only that
        // rather than start another text.
        closeTextEditor();
        if (annotations_->tool() == AnnotationTool::text) {
            return;
        }
    }
    if (annotations_ && event->button() == Qt::LeftButton &&
        !imageRect().contains(event->position().toPoint())) {
        // A click beside the canvas lets go of the selected mark.
        annotations_->select(std::nullopt);
    }
    if (annotations_ && event->button() == Qt::LeftButton &&
        imageRect().contains(event->position().toPoint())) {
        // Four widget units turned into screenshot pixels, so marks are equally easy to hit at any
        // zoom: at 4 pixels per unit the tolerance is 16.
        const double slop = 4 * screenshotPixelsPerPoint();
        if (annotations_->press(toScreenshot(event->position()), event->modifiers(), slop)) {
            annotating_ = true;
            return;
        }
    }
    if (event->button() == Qt::LeftButton && imageRect().contains(event->position().toPoint())) {
        pressed_ = true;
        // Serves twice: as the point the drag distance is measured from, and as the first corner
        // of a drawn box.
        pressPos_ = event->position().toPoint();
        drawEnd_ = pressPos_;
    }
    QWidget::mousePressEvent(event);
}

void LivePreview::mouseMoveEvent(QMouseEvent* event) {
    // Once the annotation tools have taken a press, they get every move until the left button is
    // released, even outside the image.
    if (annotating_) {
        annotations_->move(toScreenshot(event->position()), event->modifiers());
        return;
    }
    if (pressed_ && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - pressPos_).manhattanLength() >=
            QApplication::startDragDistance()) {
        if (drawingBoxes_) {
            drawing_ = true;
            drawEnd_ = event->position().toPoint();
            update();
            return;
        }
        // Cleared before the signal, so one press starts one drag and its release is not taken for
        // a click on a box.
        pressed_ = false;
        emit dragStarted();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void LivePreview::mouseReleaseEvent(QMouseEvent* event) {
    if (annotating_ && event->button() == Qt::LeftButton) {
        annotating_ = false;
        annotations_->release(toScreenshot(event->position()), event->modifiers());
        return;
    }
    if (pressed_ && event->button() == Qt::LeftButton) {
        if (drawing_) {
            drawEnd_ = event->position().toPoint();
            const QRect box = draggedBox();
            drawing_ = false;
            // Anything under 2 screenshot pixels either way is dropped, which includes the empty
            // box left by a drag wholly outside the crop.
            if (box.width() >= 2 && box.height() >= 2) {
                redaction_.addManualBox(box);
            }
            update();
        } else {
            // A press released without a drag is a click, in the box-drawing mode as well, so
            // boxes can be switched or removed without leaving it.
            clickBoxAt(event->position());
        }
    }
    pressed_ = false;
    QWidget::mouseReleaseEvent(event);
}

void LivePreview::mouseDoubleClickEvent(QMouseEvent* event) {
    if (annotations_ && event->button() == Qt::LeftButton &&
        annotations_->tool() == AnnotationTool::select &&
        annotations_->editTextAt(toScreenshot(event->position()), 4 * screenshotPixelsPerPoint())) {
        return;
    }
    // The default handling treats a double click as another press, so it ends up in
    // mousePressEvent() and the second click of a quick pair still counts.
    QWidget::mouseDoubleClickEvent(event);
}

}  // namespace tavelo::editor
