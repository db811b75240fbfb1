/*
 * Turns the preview widget's wheel, key and mouse events into changes of one PreviewZoom and
 * announces them with a repaint and zoomChanged. The event filter handles the gestures and the
 * actions handle the shortcuts; both fetch a fresh view through view_ for each change, so no
 * geometry is cached here. Zooming ends in changed(), which also refreshes the level label, while
 * panning skips the label because the scale stays the same. spaceHeld_ and panning_ carry a
 * gesture from one event to the next.
 */
#include "editor/preview/PreviewNavigator.h"

#include <cmath>

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace tavelo::editor {

namespace {

// One notch of the wheel zooms by a quarter; a touchpad's smaller steps zoom as much in sum.
constexpr double kNotchFactor = 1.25;
// One notch of the wheel scrolls a zoomed canvas this many points.
constexpr double kNotchScroll = 60;
constexpr int kLabelMargin = 8;

}  // namespace

PreviewNavigator::PreviewNavigator(QWidget* preview, std::function<PreviewZoom::View()> view)
    : QObject(preview), preview_(preview), view_(std::move(view)), level_(new QLabel(preview)) {
    level_->setObjectName(QStringLiteral("zoomLevel"));
    // The label lies over the canvas, so mouse events must pass through it to the preview.
    level_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Small and quiet, legible over any picture.
    level_->setStyleSheet(
        QStringLiteral("QLabel { background: rgba(0, 0, 0, 150); color: white; "
                       "border-radius: 9px; padding: 2px 8px; }"));
    level_->hide();
    // Ctrl+= is accepted too, so layouts with plus on the shifted equals key need no Shift.
    zoomIn_ =
        addAction(QStringLiteral("zoomIn"), tr("Zoom In"),
                  {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
                  &PreviewNavigator::zoomIn);
    zoomOut_ = addAction(QStringLiteral("zoomOut"), tr("Zoom Out"),
                         {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, &PreviewNavigator::zoomOut);
    fit_ = addAction(QStringLiteral("zoomToFit"), tr("Fit in Window"),
                     {QKeySequence(Qt::CTRL | Qt::Key_0)}, &PreviewNavigator::fit);
    actualSize_ =
        addAction(QStringLiteral("zoomToActualSize"), tr("Actual Size"),
                  {QKeySequence(Qt::CTRL | Qt::Key_1)}, &PreviewNavigator::showActualSize);
    // Installed last, since the filter uses the label, which has to exist by then.
    preview_->installEventFilter(this);
}

QAction* PreviewNavigator::addAction(const QString& name, const QString& text,
                                     const QList<QKeySequence>& keys,
                                     void (PreviewNavigator::*slot)()) {
    auto* action = new QAction(text, preview_);
    action->setObjectName(name);
    action->setShortcuts(keys);
    // The editor's keys work wherever the keyboard is in its window, as its other commands do.
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, slot);
    // A shortcut only fires once its action belongs to a widget; being a child of the preview is
    // not enough.
    preview_->addAction(action);
    return action;
}

void PreviewNavigator::zoomIn() {
    zoom_.stepIn(view_());
    changed();
}

void PreviewNavigator::zoomOut() {
    zoom_.stepOut(view_());
    changed();
}

void PreviewNavigator::fit() {
    zoom_.fit();
    changed();
}

void PreviewNavigator::showActualSize() {
    const PreviewZoom::View view = view_();
    // Scale 1 is one device pixel per canvas pixel, and the anchor is the view's centre in points.
    zoom_.zoomTo(view, 1, QPointF(view.size.width() / 2, view.size.height() / 2));
    changed();
}

void PreviewNavigator::zoomAt(double factor, QPointF anchor) {
    zoom_.zoomBy(view_(), factor, anchor);
    changed();
}

void PreviewNavigator::panBy(QPointF delta) {
    zoom_.panBy(view_(), delta);
    preview_->update();
    emit zoomChanged();
}

void PreviewNavigator::changed() {
    if (zoom_.isFitting()) {
        level_->hide();
        if (panning_) {
            panning_ = false;
        }
    } else {
        level_->setText(QStringLiteral("%1 %").arg(std::lround(shownScale() * 100)));
        // The label must take the size of its new text before placeLabel(), which works from its
        // width and height.
        level_->adjustSize();
        placeLabel();
        level_->show();
        level_->raise();
    }
    preview_->update();
    emit zoomChanged();
}

void PreviewNavigator::placeLabel() {
    level_->move(preview_->width() - level_->width() - kLabelMargin,
                 preview_->height() - level_->height() - kLabelMargin);
}

void PreviewNavigator::setSpaceHeld(bool held) {
    // Besides saving work, this keeps a repeated press from storing the open hand in
    // cursorBefore_, and makes a FocusOut without Space do nothing.
    if (held == spaceHeld_) {
        return;
    }
    spaceHeld_ = held;
    if (held) {
        cursorBefore_ = preview_->cursor();
        preview_->setCursor(Qt::OpenHandCursor);
    } else if (!panning_) {
        preview_->setCursor(cursorBefore_);
    }
}

bool PreviewNavigator::wheel(QEvent* event) {
    auto* w = static_cast<QWheelEvent*>(event);
    if (w->modifiers() & Qt::ControlModifier) {
        // Qt reports 120 units for one notch of a common wheel. As the factor is a power, small
        // steps multiply up to the same zoom: two events of 60 give 1.25 together, and -120 gives
        // 0.8.
        const double notches = w->angleDelta().y() / 120.0;
        if (notches != 0) {
            zoomAt(std::pow(kNotchFactor, notches), w->position());
        }
        // Taken even without vertical movement, so a Ctrl+wheel event never reaches the preview.
        w->accept();
        return true;
    }
    // A fitted canvas has nowhere to scroll, so the wheel is left to the preview.
    if (zoom_.isFitting()) {
        return false;
    }
    // Scrolling a zoomed canvas: a touchpad gives points, a wheel notches.
    QPointF delta = !w->pixelDelta().isNull() ? QPointF(w->pixelDelta())
                                              : QPointF(w->angleDelta()) / 120.0 * kNotchScroll;
    if (w->modifiers() & Qt::ShiftModifier) {
        // Swapping the axes turns a vertical notch of (0, 60) into (60, 0), which moves the canvas
        // sideways.
        delta = QPointF(delta.y(), delta.x());
    }
    panBy(delta);
    w->accept();
    return true;
}

// Returning true keeps an event from the preview; cases that break let it through by way of the
// base class.
bool PreviewNavigator::eventFilter(QObject* watched, QEvent* event) {
    if (watched != preview_) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::Wheel:
            return wheel(event);
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_Space || zoom_.isFitting()) {
                break;
            }
            // A held key repeats as further press and release events. They are swallowed without
            // touching the state, or the cursor and spaceHeld_ would flip during the hold.
            if (!key->isAutoRepeat()) {
                setSpaceHeld(event->type() == QEvent::KeyPress);
            }
            return true;
        }
        case QEvent::FocusOut:
            // Once focus is gone the release of Space may go to another widget, so the held state
            // ends here.
            setSpaceHeld(false);
            break;
        case QEvent::MouseButtonPress:
        // Qt sends the second press of a quick pair as a double click, so that must be able to
        // start a drag as well.
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const bool grab = mouse->button() == Qt::MiddleButton ||
                              (mouse->button() == Qt::LeftButton && spaceHeld_);
            if (!grab || zoom_.isFitting()) {
                break;
            }
            // With Space held, cursorBefore_ already has the preview's own cursor; saving again
            // would store the open hand.
            if (!spaceHeld_) {
                cursorBefore_ = preview_->cursor();
            }
            panning_ = true;
            panFrom_ = mouse->position();
            preview_->setCursor(Qt::ClosedHandCursor);
            return true;
        }
        case QEvent::MouseMove: {
            if (!panning_) {
                break;
            }
            auto* mouse = static_cast<QMouseEvent*>(event);
            panBy(mouse->position() - panFrom_);
            // Moving the start along makes each pan cover only the distance since the last event.
            // Movement lost at an edge is not stored up, so dragging back moves the canvas at
            // once.
            panFrom_ = mouse->position();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (!panning_) {
                break;
            }
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Releasing some other button during a drag is swallowed but does not end the drag.
            if (mouse->button() != Qt::MiddleButton && mouse->button() != Qt::LeftButton) {
                return true;
            }
            panning_ = false;
            preview_->setCursor(spaceHeld_ ? QCursor(Qt::OpenHandCursor) : cursorBefore_);
            return true;
        }
        case QEvent::Resize:
            // The label sits at a fixed distance from the bottom right corner and has to follow
            // it; the preview still gets the event.
            placeLabel();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tavelo::editor
