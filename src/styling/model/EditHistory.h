#pragma once

#include <cstddef>
#include <map>

#include <QObject>
#include <QUndoStack>

#include "styling/model/EditStep.h"
#include "styling/model/StyleModel.h"
#include "styling/redaction/ScreenshotRedaction.h"

namespace tavelo::styling {

// Undo and redo over every change of a style model: each style property and the annotations.
// It watches the model's notifications, so whoever changes the model (a control, a tool, a
// preset) is undone alike. A step is one change, or everything that changed during a gesture
// (beginGesture … endGesture: a slider held, a mark dragged), so a slider's drag undoes at
// once. The model's redaction boxes are recorded as the redaction's choices (its switch, the
// found boxes switched off, the boxes drawn), when a redaction is tracked; what a reading finds
// and what the model derives (the border colour) are not the user's edits and are not recorded.
//
// The steps live on a QUndoStack, whose clean index says whether the user has anything unsaved:
// the state last saved, copied or written as a project is clean, and so is every state undo or
// redo returns to. The values are the model's own (PropertyValue), so a background picture costs
// a shared reference, not an encoding. What the steps hold is bounded (memoryLimit()): past it
// the oldest steps are forgotten.
class EditHistory : public QObject {
    Q_OBJECT

public:
    // Far beyond any number of marks and style edits; reached only by many large background
    // pictures, each of which counts in full.
    static constexpr std::size_t kDefaultMemoryLimit = std::size_t(256) << 20;

    explicit EditHistory(StyleModel& model, QObject* parent = nullptr);
    ~EditHistory() override;

    // Records the user's redaction choices as well.
    void track(ScreenshotRedaction& redaction);

    bool canUndo() const { return stack_.canUndo(); }
    bool canRedo() const { return stack_.canRedo(); }
    std::size_t undoSteps() const { return static_cast<std::size_t>(stack_.index()); }
    std::size_t redoSteps() const {
        return static_cast<std::size_t>(stack_.count() - stack_.index());
    }
    void undo();
    void redo();
    // Forgets every step (after a document is opened, say); what the model holds then is clean.
    void clear();

    // Everything changed until endGesture() becomes one step. Gestures do not nest: a second
    // begin continues the same one.
    void beginGesture();
    void endGesture();
    bool inGesture() const { return gesture_; }

    // Whether what the model holds now is what was last kept (saved, copied, written as a
    // project), or what the editor opened with.
    bool isClean() const { return stack_.isClean(); }
    // What the model holds now has been kept.
    void setClean();
    // Nothing the model holds has been kept (a recovered draft): not even undoing everything
    // makes it clean.
    void setUnsaved();

    // Counts every change of the model the history makes or records (edits, undo, redo): equal
    // revisions are the same content. An export that takes time compares them.
    quint64 revision() const { return revision_; }

    // What the steps hold, roughly, and the most they may (the oldest steps go first).
    std::size_t memoryUse() const;
    std::size_t memoryLimit() const { return memoryLimit_; }
    void setMemoryLimit(std::size_t bytes);

signals:
    // canUndo(), canRedo() or isClean() may have changed.
    void stateChanged();
    void cleanChanged(bool clean);
    // The user's edits changed the model: a new step, a step growing in a gesture, an undo or a
    // redo.
    void edited();

private:
    using Property = StyleModel::Property;
    using Change = EditStep::Change;

    void onWillChange(Property p);
    void onChanged(Property p);
    void onRedactionChanged();
    void record(Change change);
    void apply(const std::vector<Change>& changes, bool forward);
    void restore(Property p, const PropertyValue::Value& value);
    // The step a gesture still adds to: the top one, while the gesture that made it goes on.
    EditStep* openStep() const;
    void enforceMemoryLimit();
    void notify();

    StyleModel& model_;
    QUndoStack stack_;
    ScreenshotRedaction* redaction_ = nullptr;
    ScreenshotRedaction::Choices redactionChoices_;
    std::map<Property, PropertyValue::Value> pending_;
    EditStep* open_ = nullptr;
    std::size_t memoryLimit_ = kDefaultMemoryLimit;
    bool gesture_ = false;
    // Values go back onto the model: what it reports then is no edit.
    bool restoring_ = false;
    // The stack is rebuilt: its undo and redo must not touch the model.
    bool replaying_ = false;
    bool reportedClean_ = true;
    quint64 revision_ = 0;
    // The sum of the steps' bytes, kept as they come and go.
    std::size_t memoryUse_ = 0;
};

}  // namespace tavelo::styling
