/*
 * Keeps the style model's list of covered rectangles in step with the boxes found in its
 * screenshot, the boxes drawn by hand and the user's switches. A new original image while the
 * switch is on, or the switch going on without a result, starts a reading. Its result returns
 * through the main thread's event loop to accept(), and applyToModel() hands the combined list to
 * the model. Each request takes a new number, and only the latest is accepted. foundEnabled_ stays
 * as long as found_, since loops over one index the other.
 */
#include "styling/redaction/ScreenshotRedaction.h"

#include <algorithm>

#include <QCoreApplication>
#include <QPointer>

#include "styling/model/StyleModel.h"

namespace tavelo::styling {

ScreenshotRedaction::ScreenshotRedaction(StyleModel& model, Finder finder, QObject* parent)
    : QObject(parent), model_(model), finder_(std::move(finder)) {
    if (!finder_) {
        // The lambda picks one of two overloads, which the bare function name could not do in an
        // assignment to a std::function.
        finder_ = [](const QImage& screenshot, SensitiveLinesCompletion completion) {
            findSensitiveLinesInBackground(screenshot, std::move(completion));
        };
    }
    // Only another screenshot needs another reading; style changes reuse the boxes.
    connect(&model_, &StyleModel::changed, this, [this](StyleModel::Property p) {
        if (p == StyleModel::Property::originalImage) {
            updateRedaction();
        }
    });
}

Color ScreenshotRedaction::redactionColor() const {
    return model_.redactionColor();
}

ScreenshotRedaction::State ScreenshotRedaction::state() const {
    if (!on_) {
        return State::off;
    }
    if (reading_) {
        return State::pending;
    }
    // A reading that found no lines holds an empty list and is ready; only an absent list means
    // failure.
    return found_ ? State::ready : State::failed;
}

// Switching off during a reading lets it run on: its result is still accepted and kept, so
// switching on again needs no second one.
void ScreenshotRedaction::setRedactSensitiveText(bool on) {
    if (on == on_) {
        return;
    }
    on_ = on;
    // A failed reading is tried again each time the switch goes on.
    if (on_ && !reading_ && !found_) {
        startReading();
    }
    applyToModel();
    emit changed();
}

void ScreenshotRedaction::setRedactionColor(Color color) {
    if (color == model_.redactionColor()) {
        return;
    }
    model_.setRedactionColor(color);
    emit changed();
}

bool ScreenshotRedaction::isFoundBoxEnabled(std::size_t index) const {
    return index < foundEnabled_.size() && foundEnabled_[index];
}

void ScreenshotRedaction::setFoundBoxEnabled(std::size_t index, bool enabled) {
    if (index >= foundEnabled_.size() || foundEnabled_[index] == enabled) {
        return;
    }
    foundEnabled_[index] = enabled;
    applyToModel();
    emit changed();
}

int ScreenshotRedaction::redactedLineCount() const {
    if (state() != State::ready) {
        return 0;
    }
    return static_cast<int>(std::count(foundEnabled_.begin(), foundEnabled_.end(), true));
}

void ScreenshotRedaction::addManualBox(const QRect& box) {
    // A box dragged leftwards or upwards has a negative size until normalised. On an 800 × 600
    // screenshot, a box at x = 780 that is 50 wide keeps 20 columns.
    const QRect inside = box.normalized() & QRect(QPoint(0, 0), model_.originalImage().size());
    if (inside.isEmpty()) {
        return;
    }
    manual_.push_back(inside);
    applyToModel();
    emit changed();
}

void ScreenshotRedaction::removeManualBox(std::size_t index) {
    if (index >= manual_.size()) {
        return;
    }
    manual_.erase(manual_.begin() + static_cast<std::ptrdiff_t>(index));
    applyToModel();
    emit changed();
}

void ScreenshotRedaction::restoreChoices(const Choices& choices) {
    // Switches are matched by position, so three stored switches are ignored when the current
    // reading has two boxes or has not finished.
    if (choices.foundEnabled.size() == foundEnabled_.size()) {
        foundEnabled_ = choices.foundEnabled;
    }
    // Set before the switch below, whose single update then carries the restored boxes too.
    manual_ = choices.manual;
    if (choices.on != on_) {
        setRedactSensitiveText(choices.on);  // applies and notifies
        return;
    }
    applyToModel();
    emit changed();
}

void ScreenshotRedaction::switchOffWhenFound(std::vector<QRect> boxes) {
    offWhenFound_ = std::move(boxes);
    if (state() == State::ready && switchOffFoundBoxes()) {
        applyToModel();
        emit changed();
    }
}

std::vector<QRect> ScreenshotRedaction::switchedOffBoxes() const {
    if (!found_) {
        return offWhenFound_;
    }
    std::vector<QRect> off;
    for (std::size_t i = 0; i < found_->size(); ++i) {
        if (!foundEnabled_[i]) {
            off.push_back((*found_)[i]);
        }
    }
    return off;
}

bool ScreenshotRedaction::switchOffFoundBoxes() {
    bool switched = false;
    if (found_) {
        for (std::size_t i = 0; i < found_->size(); ++i) {
            // Only an exactly equal rectangle matches; one shifted by a pixel stays covered.
            const bool off = std::find(offWhenFound_.begin(), offWhenFound_.end(), (*found_)[i]) !=
                             offWhenFound_.end();
            if (off && foundEnabled_[i]) {
                foundEnabled_[i] = false;
                switched = true;
            }
        }
    }
    return switched;
}

void ScreenshotRedaction::updateRedaction() {
    // Everything found, switched and drawn belonged to the screenshot being replaced.
    found_.reset();
    // Cleared along with found_ to keep the two lists the same length.
    foundEnabled_.clear();
    manual_.clear();
    offWhenFound_.clear();
    if (on_) {
        startReading();
    } else {
        // A reading still under way is for a screenshot that is gone.
        ++requestID_;
        reading_ = false;
    }
    applyToModel();
    emit changed();
}

void ScreenshotRedaction::startReading() {
    // The number and reading_ are set before the finder runs, as it may complete at once on this
    // thread. Even then the queued call delays accept() until control is back in the event loop.
    const std::int64_t requestID = ++requestID_;
    reading_ = true;
    // The completion may run on any thread and after this object is gone; only the main thread
    // looks at the object, and only while it exists.
    QPointer<ScreenshotRedaction> self(this);
    finder_(model_.originalImage(), [self, requestID](SensitiveLines result) {
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr) {
            return;  // the program is ending; nobody is left to show the result
        }
        QMetaObject::invokeMethod(
            app,
            [self, requestID, result = std::move(result)]() mutable {
                if (self) {
                    self->accept(requestID, std::move(result));
                }
            },
            Qt::QueuedConnection);
    });
}

void ScreenshotRedaction::accept(std::int64_t requestID, SensitiveLines result) {
    if (requestID != requestID_) {
        return;  // an older reading, of a screenshot since replaced
    }
    reading_ = false;
    found_ = std::move(result);
    // Every found line starts covered. This must come before switchOffFoundBoxes(), which indexes
    // foundEnabled_ by found_; after a failure both are empty.
    foundEnabled_.assign(found_ ? found_->size() : 0, true);
    switchOffFoundBoxes();
    applyToModel();
    emit changed();
    // Sent last, so that whoever waits for the reading finds the boxes already in the model.
    emit settled();
}

void ScreenshotRedaction::applyToModel() {
    std::vector<QRect> boxes;
    // While off, pending or failed, the model gets only the boxes drawn by hand.
    if (state() == State::ready && found_) {
        for (std::size_t i = 0; i < found_->size(); ++i) {
            if (foundEnabled_[i]) {
                boxes.push_back((*found_)[i]);
            }
        }
    }
    boxes.insert(boxes.end(), manual_.begin(), manual_.end());
    if (boxes != model_.redactionBoxes()) {
        model_.setRedactionBoxes(std::move(boxes));
    }
}

}  // namespace tavelo::styling
