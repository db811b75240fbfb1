#include "styling/model/EditHistory.h"

#include <utility>

#include "styling/model/StyleProperties.h"

namespace tavelo::styling {

EditHistory::EditHistory(StyleModel& model, QObject* parent) : QObject(parent), model_(model) {
    connect(&model_, &StyleModel::willChange, this, &EditHistory::onWillChange);
    connect(&model_, &StyleModel::changed, this, &EditHistory::onChanged);
}

void EditHistory::track(ScreenshotRedaction& redaction) {
    redaction_ = &redaction;
    redactionChoices_ = redaction.choices();
    connect(redaction_, &ScreenshotRedaction::changed, this, &EditHistory::onRedactionChanged);
}

void EditHistory::onRedactionChanged() {
    const ScreenshotRedaction::Choices now = redaction_->choices();
    ScreenshotRedaction::Choices before = std::exchange(redactionChoices_, now);
    // A reading that finished brings its own boxes, all on: nothing the user did.
    if (restoring_ || now == before || now.foundEnabled.size() != before.foundEnabled.size()) {
        return;
    }
    record(Property::redactionBoxes, {QJsonValue(), {}, std::move(before)},
           {QJsonValue(), {}, now});
}

bool EditHistory::recorded(Property p) {
    return p == Property::annotations ||
           (p != Property::redactionBoxes && StyleProperties::of(p).stored());
}

EditHistory::Value EditHistory::valueOf(Property p) const {
    if (p == Property::annotations) {
        return {QJsonValue(), model_.annotations(), {}};
    }
    return {StyleProperties::of(p).encode(model_), {}, {}};
}

void EditHistory::restore(Property p, const Value& value) {
    if (p == Property::redactionBoxes) {
        redaction_->restoreChoices(value.redaction);
        redactionChoices_ = redaction_->choices();
    } else if (p == Property::annotations) {
        model_.setAnnotations(value.annotations);
    } else {
        StyleProperties::of(p).decode(model_, value.style);
    }
}

void EditHistory::onWillChange(Property p) {
    if (restoring_ || !recorded(p)) {
        return;
    }
    pending_[p] = valueOf(p);
}

void EditHistory::onChanged(Property p) {
    const auto pending = pending_.find(p);
    if (restoring_ || pending == pending_.end()) {
        return;
    }
    Value before = std::move(pending->second);
    pending_.erase(pending);
    Value after = valueOf(p);
    if (before == after) {
        return;
    }
    record(p, std::move(before), std::move(after));
}

void EditHistory::record(Property p, Value before, Value after) {
    if (stepOpen_ && !done_.empty()) {
        Step& step = done_.back();
        for (Change& change : step) {
            if (change.property == p) {
                change.after = std::move(after);
                return;
            }
        }
        step.push_back({p, std::move(before), std::move(after)});
    } else {
        done_.push_back({{p, std::move(before), std::move(after)}});
        stepOpen_ = gesture_;
    }
    undone_.clear();
    emit stateChanged();
}

void EditHistory::apply(const Step& step, bool forward) {
    restoring_ = true;
    if (forward) {
        for (const Change& change : step) {
            restore(change.property, change.after);
        }
    } else {
        for (auto it = step.rbegin(); it != step.rend(); ++it) {
            restore(it->property, it->before);
        }
    }
    restoring_ = false;
}

void EditHistory::undo() {
    if (done_.empty()) {
        return;
    }
    stepOpen_ = false;
    Step step = std::move(done_.back());
    done_.pop_back();
    apply(step, false);
    undone_.push_back(std::move(step));
    emit stateChanged();
}

void EditHistory::redo() {
    if (undone_.empty()) {
        return;
    }
    stepOpen_ = false;
    Step step = std::move(undone_.back());
    undone_.pop_back();
    apply(step, true);
    done_.push_back(std::move(step));
    emit stateChanged();
}

void EditHistory::clear() {
    done_.clear();
    undone_.clear();
    stepOpen_ = false;
    emit stateChanged();
}

void EditHistory::beginGesture() {
    if (!gesture_) {
        gesture_ = true;
        stepOpen_ = false;
    }
}

void EditHistory::endGesture() {
    // What the gesture changed and changed back (a mark drawn and removed again) is no step.
    if (stepOpen_ && !done_.empty()) {
        Step& step = done_.back();
        std::erase_if(step, [](const Change& c) { return c.before == c.after; });
        if (step.empty()) {
            done_.pop_back();
            emit stateChanged();
        }
    }
    gesture_ = false;
    stepOpen_ = false;
}

}  // namespace tavelo::styling
