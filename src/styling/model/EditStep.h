#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include <QUndoCommand>

#include "styling/model/PropertyValue.h"
#include "styling/model/StyleModel.h"

namespace tavelo::styling {

// One step of the undo history: the properties it changed, each with its value before and after.
// The change has already happened when the step is pushed, so its first redo does nothing; after
// that, undo and redo hand the values to `apply`.
class EditStep : public QUndoCommand {
public:
    struct Change {
        StyleModel::Property property;
        PropertyValue::Value before;
        PropertyValue::Value after;
    };
    // Puts the step's values on the model: the after values (forward) or the before values.
    using Apply = std::function<void(const std::vector<Change>&, bool forward)>;

    EditStep(std::vector<Change> changes, Apply apply);

    void undo() override;
    void redo() override;

    // A gesture goes on: a property seen before keeps its first value before and takes the new
    // value after.
    void add(Change change);
    // Drops what was changed and changed back; returns whether anything is left.
    bool dropUnchanged();
    const std::vector<Change>& changes() const { return changes_; }
    // What the step keeps in memory, roughly (PropertyValue::bytes).
    std::size_t bytes() const { return bytes_; }

private:
    void count();

    std::vector<Change> changes_;
    Apply apply_;
    std::size_t bytes_ = 0;
    bool pushed_ = false;
};

}  // namespace tavelo::styling
