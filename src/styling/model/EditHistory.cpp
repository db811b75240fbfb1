#include "styling/model/EditHistory.h"

#include <utility>
#include <vector>

namespace tavelo::styling {

EditHistory::EditHistory(StyleModel& model, QObject* parent) : QObject(parent), model_(model) {
    connect(&model_, &StyleModel::willChange, this, &EditHistory::onWillChange);
    connect(&model_, &StyleModel::changed, this, &EditHistory::onChanged);
}

EditHistory::~EditHistory() {
    // The steps' undo must not run on a model that may be gone.
    replaying_ = true;
    stack_.clear();
}

void EditHistory::track(ScreenshotRedaction& redaction) {
    redaction_ = &redaction;
    redactionChoices_ = redaction.choices();
    connect(redaction_, &ScreenshotRedaction::changed, this, &EditHistory::onRedactionChanged);
}

void EditHistory::onRedactionChanged() {
    ScreenshotRedaction::Choices now = redaction_->choices();
    ScreenshotRedaction::Choices before = std::exchange(redactionChoices_, now);
    // A reading that finished brings its own boxes, all on: nothing the user did.
    if (restoring_ || now == before || now.foundEnabled.size() != before.foundEnabled.size()) {
        return;
    }
    record({Property::redactionBoxes, std::move(before), std::move(now)});
}

void EditHistory::onWillChange(Property p) {
    if (restoring_ || !PropertyValue::recorded(p)) {
        return;
    }
    pending_[p] = PropertyValue::read(model_, p);
}

void EditHistory::onChanged(Property p) {
    const auto pending = pending_.find(p);
    if (restoring_ || pending == pending_.end()) {
        return;
    }
    PropertyValue::Value before = std::move(pending->second);
    pending_.erase(pending);
    PropertyValue::Value after = PropertyValue::read(model_, p);
    if (before == after) {
        return;
    }
    record({p, std::move(before), std::move(after)});
}

EditStep* EditHistory::openStep() const {
    if (!open_ || stack_.index() != stack_.count() || stack_.count() == 0) {
        return nullptr;
    }
    return stack_.command(stack_.index() - 1) == open_ ? open_ : nullptr;
}

void EditHistory::record(Change change) {
    if (EditStep* step = openStep()) {
        // The state that was kept is no longer the step's end: nothing on the stack is it now.
        const bool wasClean = stack_.isClean();
        memoryUse_ -= step->bytes();
        step->add(std::move(change));
        memoryUse_ += step->bytes();
        if (wasClean) {
            stack_.resetClean();
        }
    } else {
        auto* added = new EditStep(
            {std::move(change)},
            [this](const std::vector<Change>& changes, bool forward) { apply(changes, forward); });
        // Pushing drops the steps that could be redone.
        for (int i = stack_.index(); i < stack_.count(); ++i) {
            memoryUse_ -= static_cast<const EditStep*>(stack_.command(i))->bytes();
        }
        memoryUse_ += added->bytes();
        stack_.push(added);
        open_ = gesture_ ? added : nullptr;
    }
    enforceMemoryLimit();
    ++revision_;
    notify();
    emit edited();
}

void EditHistory::restore(Property p, const PropertyValue::Value& value) {
    if (p == Property::redactionBoxes) {
        if (const auto* choices = std::get_if<ScreenshotRedaction::Choices>(&value);
            choices && redaction_) {
            redaction_->restoreChoices(*choices);
            redactionChoices_ = redaction_->choices();
        }
    } else {
        PropertyValue::write(model_, p, value);
    }
}

void EditHistory::apply(const std::vector<Change>& changes, bool forward) {
    if (replaying_) {
        return;
    }
    restoring_ = true;
    if (forward) {
        for (const Change& change : changes) {
            restore(change.property, change.after);
        }
    } else {
        for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
            restore(it->property, it->before);
        }
    }
    restoring_ = false;
}

void EditHistory::undo() {
    if (!canUndo()) {
        return;
    }
    open_ = nullptr;
    stack_.undo();
    ++revision_;
    notify();
    emit edited();
}

void EditHistory::redo() {
    if (!canRedo()) {
        return;
    }
    open_ = nullptr;
    stack_.redo();
    ++revision_;
    notify();
    emit edited();
}

void EditHistory::clear() {
    open_ = nullptr;
    replaying_ = true;
    stack_.clear();
    replaying_ = false;
    memoryUse_ = 0;
    notify();
}

void EditHistory::beginGesture() {
    if (!gesture_) {
        gesture_ = true;
        open_ = nullptr;
    }
}

void EditHistory::endGesture() {
    // What the gesture changed and changed back (a mark drawn and removed again) is no step.
    if (EditStep* step = openStep()) {
        memoryUse_ -= step->bytes();
        const bool changed = step->dropUnchanged();
        if (changed) {
            memoryUse_ += step->bytes();
        } else {
            step->setObsolete(true);
            // An obsolete step is taken off the stack rather than undone; back where the
            // gesture began, the clean state is what it was then.
            replaying_ = true;
            stack_.undo();
            replaying_ = false;
            open_ = nullptr;
            notify();
        }
    }
    gesture_ = false;
    open_ = nullptr;
}

void EditHistory::setClean() {
    stack_.setClean();
    notify();
}

void EditHistory::setUnsaved() {
    stack_.resetClean();
    notify();
}

std::size_t EditHistory::memoryUse() const {
    return memoryUse_;
}

void EditHistory::setMemoryLimit(std::size_t bytes) {
    memoryLimit_ = bytes;
    enforceMemoryLimit();
    notify();
}

void EditHistory::enforceMemoryLimit() {
    std::size_t use = memoryUse_;
    if (use <= memoryLimit_) {
        return;
    }
    // QUndoStack forgets its oldest steps only by a count fixed while it is empty, so the stack
    // is built anew without them. Down to three quarters of the bound, so this stays rare.
    const int count = stack_.count();
    const int index = stack_.index();
    const int clean = stack_.cleanIndex();
    const bool topOpen = openStep() != nullptr;
    // Steps undone stay; the step a gesture still adds to stays.
    const int droppable = index - (topOpen ? 1 : 0);
    int drop = 0;
    while (drop < droppable && use > memoryLimit_ / 4 * 3) {
        use -= static_cast<const EditStep*>(stack_.command(drop))->bytes();
        ++drop;
    }
    if (drop == 0) {
        return;
    }
    std::vector<std::vector<Change>> kept;
    for (int i = drop; i < count; ++i) {
        kept.push_back(static_cast<const EditStep*>(stack_.command(i))->changes());
    }
    replaying_ = true;
    stack_.clear();
    EditStep* last = nullptr;
    for (int i = drop; i < count; ++i) {
        if (i == clean) {
            stack_.setClean();
        }
        last = new EditStep(
            std::move(kept[static_cast<std::size_t>(i - drop)]),
            [this](const std::vector<Change>& changes, bool forward) { apply(changes, forward); });
        stack_.push(last);
    }
    if (clean == count) {
        stack_.setClean();
    } else if (clean < drop) {
        // The kept state was among the steps forgotten: no state left on the stack is it.
        stack_.resetClean();
    }
    stack_.setIndex(index - drop);
    replaying_ = false;
    memoryUse_ = use;
    open_ = topOpen ? last : nullptr;
}

void EditHistory::notify() {
    emit stateChanged();
    if (const bool clean = isClean(); clean != reportedClean_) {
        reportedClean_ = clean;
        emit cleanChanged(clean);
    }
}

}  // namespace tavelo::styling
