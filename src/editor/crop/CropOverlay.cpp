/*
 * Lets the user crop the screenshot in a layer over the parent widget, showing the whole picture
 * with the part to be cut away darkened. begin() loads the model's crop into frame_, which is kept
 * in screenshot pixels; mouse drags and the ratio box change frame_ alone, and apply() writes it
 * to the model while cancel() drops it. Both hide the overlay and emit finished(). imageRect()
 * decides where the picture lies, and toWidget() and toScreenshot() convert through it, so
 * painting and hit testing agree. The painted picture is cached in scaled_ and rebuilt when its
 * inputs change.
 */
#include "editor/crop/CropOverlay.h"

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>

#include "editor/preview/PreviewBadges.h"
#include "styling/Styling.h"
#include "styling/redaction/RedactionBoxes.h"

namespace tavelo::editor {

namespace {

// The space around the picture and below the bar; imageRect() and placeBar() both use it, so the
// two stay in step.
constexpr int kMargin = 24;
constexpr int kBarGap = 12;
// How near an edge or corner the pointer grabs it, in widget pixels.
constexpr double kReach = 10;
// The longest a corner handle gets, in widget pixels; paintEvent() shortens it on a small frame.
constexpr double kHandle = 18;

// Opposite corners share a diagonal cursor because they resize along the same line. Outside the
// frame the cross announces that a drag draws a new one.
Qt::CursorShape cursorFor(CropFrame::Part part) {
    using Part = CropFrame::Part;
    switch (part) {
        case Part::inside:
            return Qt::SizeAllCursor;
        case Part::left:
        case Part::right:
            return Qt::SizeHorCursor;
        case Part::top:
        case Part::bottom:
            return Qt::SizeVerCursor;
        case Part::topLeft:
        case Part::bottomRight:
            return Qt::SizeFDiagCursor;
        case Part::topRight:
        case Part::bottomLeft:
            return Qt::SizeBDiagCursor;
        case Part::outside:
            break;
    }
    return Qt::CrossCursor;
}

}  // namespace

// The position in this list is also the index in the ratio box. "Free" must stay first, since
// begin() and reset() select index 0 to unlock the ratio. The value 0 means no lock, and -1 is a
// marker that lockedRatio() replaces with the screenshot's own ratio.
const std::vector<CropOverlay::Ratio>& CropOverlay::ratios() {
    static const std::vector<Ratio> all{
        {"Free", 0},      {"Original", -1},   {"1:1", 1},       {"4:3", 4.0 / 3},
        {"3:2", 3.0 / 2}, {"16:9", 16.0 / 9}, {"4:5", 4.0 / 5}, {"9:16", 9.0 / 16},
    };
    return all;
}

// The parent must not be null: its size is followed through an event filter, and the overlay is
// laid over its whole area.
CropOverlay::CropOverlay(styling::StyleModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      bar_(new QWidget(this)),
      ratioBox_(new QComboBox(bar_)),
      sizeLabel_(new QLabel(bar_)) {
    setObjectName(QStringLiteral("cropOverlay"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and the cursor could not change
    // on hover.
    setMouseTracking(true);
    // paintEvent() fills the whole widget first, so Qt need not clear it beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
    parent->installEventFilter(this);

    bar_->setObjectName(QStringLiteral("cropBar"));
    bar_->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    ratioBox_->setObjectName(QStringLiteral("cropRatio"));
    ratioBox_->setToolTip(tr("Keep the crop at this width to height"));
    for (const Ratio& r : ratios()) {
        ratioBox_->addItem(tr(r.label));
    }
    // Nothing on the bar takes the keyboard: Enter and Esc stay the overlay's.
    ratioBox_->setFocusPolicy(Qt::NoFocus);
    // activated is sent for the user's choice but not for setCurrentIndex(), so begin() and
    // reset() can select "Free" without running setRatioIndex().
    connect(ratioBox_, &QComboBox::activated, this, &CropOverlay::setRatioIndex);
    row->addWidget(ratioBox_);
    sizeLabel_->setObjectName(QStringLiteral("cropSize"));
    // Room for five digits on each side keeps the bar from shifting as the numbers change during a
    // drag.
    sizeLabel_->setMinimumWidth(
        QFontMetrics(sizeLabel_->font()).horizontalAdvance(QStringLiteral("88888 × 88888")));
    sizeLabel_->setAlignment(Qt::AlignCenter);
    row->addWidget(sizeLabel_);
    const auto button = [this, row](const QString& text, const char* name, auto slot) {
        auto* b = new QPushButton(text, bar_);
        b->setObjectName(QString::fromLatin1(name));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
        return b;
    };
    button(tr("Reset"), "cropReset", &CropOverlay::reset);
    row->addSpacing(12);
    button(tr("Cancel"), "cropCancel", &CropOverlay::cancel);
    QPushButton* applyButton = button(tr("Apply"), "cropApply", &CropOverlay::apply);
    applyButton->setDefault(true);
}

void CropOverlay::begin() {
    frame_ = QRectF(model_.cropArea());
    // The marks may have changed since the last crop.
    scaled_ = QPixmap();
    // Each crop starts unlocked; the frame keeps the shape it has in the model.
    ratioBox_->setCurrentIndex(0);
    dragging_ = false;
    setGeometry(parentWidget()->rect());
    // Placed here as well as in resizeEvent(), since an unchanged size brings no resize event.
    placeBar();
    show();
    raise();
    // Enter and Esc reach keyPressEvent() only while the overlay has the focus.
    setFocus(Qt::OtherFocusReason);
    update();
}

void CropOverlay::apply() {
    if (!isVisible()) {
        return;
    }
    // Read before setCrop(), because the default margins are recognised by the old crop's size.
    const QRect before = model_.cropArea();
    model_.setCrop(CropFrame::toPixels(frame_, model_.originalImage().rect()));
    // Margins still at their default (a seventh of the part styled) follow the new part, so a
    // small crop is not lost in margins meant for the whole screen; margins the user set stay.
    const QRect after = model_.cropArea();
    // The tolerance absorbs rounding in the division. With an old width of 1400 and a padding of
    // 200, a new width of 700 sets the padding to 100; a padding of 150 would be left alone. The
    // vertical margin is judged separately by the height.
    if (std::abs(model_.padding() - before.width() / 7.0) < 1e-9) {
        model_.setPadding(after.width() / 7.0);
    }
    if (std::abs(model_.verticalPadding() - before.height() / 7.0) < 1e-9) {
        model_.setVerticalPadding(after.height() / 7.0);
    }
    // Hidden before the signal, so a call to apply() or cancel() from a connected slot returns at
    // once instead of emitting again.
    hide();
    emit finished();
}

void CropOverlay::cancel() {
    if (!isVisible()) {
        return;
    }
    // The model was not touched during the drag, and the next begin() reads the frame from it
    // again.
    hide();
    emit finished();
}

// Takes the frame back to the whole screenshot, not to the crop the session began with. The model
// changes only on apply().
void CropOverlay::reset() {
    ratioBox_->setCurrentIndex(0);
    frame_ = bounds();
    update();
}

double CropOverlay::lockedRatio() const {
    // A combo box without a selection reports -1, which is read here as "Free".
    const double value = ratios()[std::max(0, ratioBox_->currentIndex())].value;
    if (value < 0) {
        const QSize size = model_.originalImage().size();
        return size.isEmpty() ? 0 : double(size.width()) / size.height();
    }
    return value;
}

void CropOverlay::setRatioIndex(int index) {
    // Must come before lockedRatio(), which reads the box. For "Free" that gives 0, and
    // withRatio() returns the frame as it is.
    ratioBox_->setCurrentIndex(index);
    frame_ = CropFrame::withRatio(frame_, lockedRatio(), bounds());
    update();
}

QRectF CropOverlay::bounds() const {
    return QRectF(QPointF(0, 0), QSizeF(model_.originalImage().size()));
}

QRectF CropOverlay::imageRect() const {
    const QSize image = model_.originalImage().size();
    const QRect area = rect().adjusted(kMargin, kMargin, -kMargin,
                                       -(kMargin + bar_->sizeHint().height() + kBarGap));
    // An empty result tells the callers that there is nothing to show or to convert against.
    if (image.isEmpty() || area.isEmpty()) {
        return {};
    }
    // Never enlarged: a small screenshot is cropped at its own pixels.
    QSizeF fitted = QSizeF(image).scaled(QSizeF(area.size()), Qt::KeepAspectRatio);
    const double ratio = devicePixelRatioF();
    // Sizes here are logical, so one screenshot pixel takes 1 / ratio of a unit: at a device ratio
    // of 2, an image 400 pixels wide is shown at most 200 wide. Testing the width is enough
    // because the aspect is kept.
    if (fitted.width() > image.width() / ratio) {
        fitted = QSizeF(image) / ratio;
    }
    return QRectF(area.x() + (area.width() - fitted.width()) / 2,
                  area.y() + (area.height() - fitted.height()) / 2, fitted.width(),
                  fitted.height());
}

QPointF CropOverlay::toWidget(QPointF p) const {
    const QRectF shown = imageRect();
    const QSize image = model_.originalImage().size();
    if (shown.isEmpty() || image.isEmpty()) {
        return {};
    }
    return {shown.x() + p.x() * shown.width() / image.width(),
            shown.y() + p.y() * shown.height() / image.height()};
}

// The inverse of toWidget(): with the picture at x 24, 800 wide and showing 1600 pixels, widget x
// 224 gives 200 * 1600 / 800 = 400. Points beside the picture give coordinates outside the
// screenshot; CropFrame::dragged limits them.
QPointF CropOverlay::toScreenshot(QPointF p) const {
    const QRectF shown = imageRect();
    const QSize image = model_.originalImage().size();
    if (shown.isEmpty() || image.isEmpty()) {
        return {};
    }
    return {(p.x() - shown.x()) * image.width() / shown.width(),
            (p.y() - shown.y()) * image.height() / shown.height()};
}

bool CropOverlay::event(QEvent* event) {
    // While cropping, Enter and Esc end the crop instead of reaching the window's shortcuts
    // (Esc there would step back a level more: deselect, or close).
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Accepting the override makes Qt deliver the key as an ordinary press, which
            // keyPressEvent() turns into apply() or cancel().
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

bool CropOverlay::eventFilter(QObject* watched, QEvent* event) {
    // Skipped while hidden, as begin() takes the parent's size anyway. The event is passed on, so
    // the parent still handles its own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void CropOverlay::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            apply();
            return;
        case Qt::Key_Escape:
            cancel();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void CropOverlay::wheelEvent(QWheelEvent* event) {
    // The crop view shows the whole screenshot; the wheel must not zoom the preview beneath it.
    event->accept();
}

void CropOverlay::resizeEvent(QResizeEvent*) {
    placeBar();
}

void CropOverlay::placeBar() {
    const QSize size = bar_->sizeHint();
    bar_->setGeometry((width() - size.width()) / 2, height() - kMargin - size.height(),
                      size.width(), size.height());
}

void CropOverlay::paintEvent(QPaintEvent*) {
    // The size the crop will have, in the screenshot's pixels.
    const QRect kept = CropFrame::toPixels(frame_, model_.originalImage().rect());
    sizeLabel_->setText(QStringLiteral("%1 × %2").arg(kept.width()).arg(kept.height()));
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QRectF shown = imageRect();
    if (shown.isEmpty()) {
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(int(std::ceil(shown.width() * ratio)),
                       int(std::ceil(shown.height() * ratio)));
    // frame_ is not among these conditions: a drag repaints often and can reuse the picture, which
    // is costly to draw and scale.
    if (scaled_.size() != pixels || scaledBoxes_ != model_.redactionBoxes() ||
        scaledColor_ != model_.redactionColor() || scaledMarks_ != model_.annotations()) {
        // With its redaction boxes and marks, in the order the export draws them, so the user
        // crops what the card will show and nothing redacted shows here either.
        scaledBoxes_ = model_.redactionBoxes();
        scaledColor_ = model_.redactionColor();
        scaledMarks_ = model_.annotations();
        const QImage redacted =
            styling::drawRedactionBoxes(model_.originalImage(), scaledBoxes_, scaledColor_)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // QImage copies its pixels on the first write, so the marks go onto this copy while
        // redacted stays free of them for the renderer to read.
        QImage marked = redacted;
        styling::AnnotationRenderer::draw(marked, {redacted, redacted}, scaledMarks_);
        // pixels already has the picture's aspect up to rounding. Ignoring it here gives exactly
        // that size, so the size test above does not fail on every repaint.
        scaled_ = QPixmap::fromImage(
            marked.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        scaled_.setDevicePixelRatio(ratio);
    }
    painter.drawPixmap(shown.topLeft(), scaled_);
    paintRedactionState(painter, shown.toAlignedRect());

    const QRectF f(toWidget(frame_.topLeft()), toWidget(frame_.bottomRight()));
    // The path's default odd-even rule leaves out the area covered by both rectangles, so the
    // shade falls around the frame and not on it.
    QPainterPath outside;
    outside.addRect(shown);
    outside.addRect(f);
    painter.fillPath(outside, QColor(0, 0, 0, 140));

    painter.setRenderHint(QPainter::Antialiasing);
    // Thirds, to place the subject.
    painter.setPen(QPen(QColor(255, 255, 255, 110), 1));
    for (int k = 1; k < 3; ++k) {
        const double x = f.left() + f.width() * k / 3;
        const double y = f.top() + f.height() * k / 3;
        painter.drawLine(QPointF(x, f.top()), QPointF(x, f.bottom()));
        painter.drawLine(QPointF(f.left(), y), QPointF(f.right(), y));
    }
    // A dark line under the white one keeps the frame visible over light and dark pictures.
    painter.setPen(QPen(QColor(0, 0, 0, 120), 3));
    painter.drawRect(f);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawRect(f);
    // Corner handles.
    const double h = std::min({kHandle, f.width() / 3, f.height() / 3});
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::SquareCap));
    // The length is capped at a third of each side so that two handles never meet: on a frame 30
    // wide they take 10 each and leave 10 between.
    const QPointF corners[] = {f.topLeft(), f.topRight(), f.bottomLeft(), f.bottomRight()};
    for (const QPointF& c : corners) {
        // Points each stroke from its corner into the frame. The exact comparison holds because
        // the corners are taken from f itself.
        const double sx = c.x() == f.left() ? 1 : -1;
        const double sy = c.y() == f.top() ? 1 : -1;
        painter.drawLine(c, c + QPointF(sx * h, 0));
        painter.drawLine(c, c + QPointF(0, sy * h));
    }
}

void CropOverlay::setRedaction(const styling::ScreenshotRedaction* redaction) {
    redaction_ = redaction;
    if (!redaction_) {
        return;
    }
    // Created stopped; paintRedactionState() starts and stops it according to the state.
    spin_ = new QTimer(this);
    spin_->setInterval(PreviewBadges::spinnerInterval);
    connect(spin_, &QTimer::timeout, this, [this] {
        spinStep_ = (spinStep_ + 1) % PreviewBadges::spinnerSpokes;
        update();
    });
    connect(redaction_, &styling::ScreenshotRedaction::changed, this, [this] {
        if (isVisible()) {
            update();
        }
    });
}

// Called from paintEvent() and also drives the animation: while the state is pending, each timer
// tick asks for a repaint that comes back here, and the first paint after that stops the timer.
void CropOverlay::paintRedactionState(QPainter& painter, const QRect& target) {
    using State = styling::ScreenshotRedaction::State;
    const bool pending = redaction_ && redaction_->state() == State::pending;
    if (pending) {
        PreviewBadges::paintSpinner(painter, target, spinStep_);
        // Starting a running timer would restart its interval, so frequent repaints during a drag
        // would hold the spinner still.
        if (!spin_->isActive()) {
            spin_->start();
        }
    } else if (spin_) {
        spin_->stop();
    }
    if (redaction_ && redaction_->state() == State::failed) {
        PreviewBadges::paintNotRedacted(painter, target);
    }
}

double CropOverlay::reach() const {
    // kReach widget pixels, in the screenshot's pixels.
    const QRectF shown = imageRect();
    // With 1600 screenshot pixels shown 800 wide, this gives 20, so the grab zone feels the same
    // at each scale.
    return shown.isEmpty() ? kReach : kReach * model_.originalImage().width() / shown.width();
}

void CropOverlay::updateCursor(QPointF widgetPoint) {
    // Uses the same test as mousePressEvent(), so the cursor shows what a press there would grab.
    setCursor(cursorFor(CropFrame::partAt(frame_, toScreenshot(widgetPoint), reach())));
}

void CropOverlay::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    dragFrom_ = toScreenshot(event->position());
    // Each move is worked out from this starting frame rather than the previous one, so a frame
    // held back by a limit follows the pointer again when it returns.
    dragStart_ = frame_;
    dragPart_ = CropFrame::partAt(frame_, dragFrom_, reach());
    dragging_ = true;
}

void CropOverlay::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) {
        updateCursor(event->position());
        return;
    }
    QPointF to = toScreenshot(event->position());
    // Shift keeps a new or resized frame square, as shapes elsewhere.
    double ratio = lockedRatio();
    // Shift applies only when no ratio is chosen. Moving is left out because it keeps the frame's
    // size.
    if (ratio == 0 && (event->modifiers() & Qt::ShiftModifier) &&
        dragPart_ != CropFrame::Part::inside) {
        ratio = 1;
    }
    frame_ = CropFrame::dragged(dragStart_, dragPart_, dragFrom_, to, ratio, bounds());
    update();
}

void CropOverlay::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        // A click outside the frame without a drag keeps the frame.
        if (dragPart_ == CropFrame::Part::outside &&
            (event->position() - toWidget(dragFrom_)).manhattanLength() < 3) {
            frame_ = dragStart_;
        }
        update();
    }
}

}  // namespace tavelo::editor
