/*
 * Holds a list of property changes and hands it to a callback in either direction, recounting its
 * size whenever the list changes.
 */
#include "styling/model/EditStep.h"

#include <utility>

namespace tavelo::styling {

EditStep::EditStep(std::vector<Change> changes, Apply apply)
    : changes_(std::move(changes)), apply_(std::move(apply)) {
    count();
}

void EditStep::undo() {
    apply_(changes_, false);
}

void EditStep::redo() {
    // QUndoStack::push() redoes what it is given; the model already holds it.
    if (!pushed_) {
        pushed_ = true;
        return;
    }
    apply_(changes_, true);
}

void EditStep::add(Change change) {
    // Going from 1 to 2 and then to 3 leaves one entry, 1 to 3.
    for (Change& known : changes_) {
        if (known.property == change.property) {
            known.after = std::move(change.after);
            count();
            return;
        }
    }
    changes_.push_back(std::move(change));
    count();
}

bool EditStep::dropUnchanged() {
    // A value back at its start keeps its entry until here, since add() does not compare.
    std::erase_if(changes_, [](const Change& c) { return c.before == c.after; });
    count();
    return !changes_.empty();
}

void EditStep::count() {
    bytes_ = sizeof(EditStep);
    for (const Change& c : changes_) {
        bytes_ += PropertyValue::bytes(c.before) + PropertyValue::bytes(c.after);
    }
}

}  // namespace tavelo::styling
