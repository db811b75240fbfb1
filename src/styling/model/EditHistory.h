#pragma once

#include <map>
#include <vector>

#include <QJsonValue>
#include <QObject>

#include "styling/annotations/Annotation.h"
#include "styling/model/StyleModel.h"
#include "styling/redaction/ScreenshotRedaction.h"

namespace tavelo::styling {

// Undo and redo over every change of a style model: each style property and the annotations.
// It watches the model's notifications, so whoever changes the model (a control, a tool, a
// preset) is undone alike. A step is one change, or everything that changed during a gesture
// (beginGesture … endGesture: a slider held, a mark dragged), so a slider's drag undoes at
// once. The history is limited only by memory. The model's redaction boxes are recorded as the
// redaction's choices (its switch, the found boxes switched off, the boxes drawn), when a
// redaction is tracked; what a reading finds and what the model derives (the border colour) are
// not the user's edits and are not recorded.
class EditHistory : public QObject {
    Q_OBJECT

public:
    explicit EditHistory(StyleModel& model, QObject* parent = nullptr);

    // Records the user's redaction choices as well.
    void track(ScreenshotRedaction& redaction);

    bool canUndo() const { return !done_.empty(); }
    bool canRedo() const { return !undone_.empty(); }
    std::size_t undoSteps() const { return done_.size(); }
    void undo();
    void redo();
    // Forgets every step (after a document is opened, say).
    void clear();

    // Everything changed until endGesture() becomes one step. Gestures do not nest: a second
    // begin continues the same one.
    void beginGesture();
    void endGesture();
    bool inGesture() const { return gesture_; }

signals:
    // canUndo() or canRedo() may have changed.
    void stateChanged();

private:
    using Property = StyleModel::Property;
    struct Value {
        QJsonValue style;
        std::vector<Annotation> annotations;
        ScreenshotRedaction::Choices redaction;
        friend bool operator==(const Value&, const Value&) = default;
    };
    struct Change {
        Property property;
        Value before;
        Value after;
    };
    using Step = std::vector<Change>;

    static bool recorded(Property p);
    Value valueOf(Property p) const;
    void restore(Property p, const Value& value);
    void onWillChange(Property p);
    void onChanged(Property p);
    void record(Property p, Value before, Value after);
    void onRedactionChanged();
    void apply(const Step& step, bool forward);

    StyleModel& model_;
    ScreenshotRedaction* redaction_ = nullptr;
    ScreenshotRedaction::Choices redactionChoices_;
    std::vector<Step> done_;
    std::vector<Step> undone_;
    std::map<Property, Value> pending_;
    bool gesture_ = false;
    // The last step is still open: the gesture that made it goes on.
    bool stepOpen_ = false;
    bool restoring_ = false;
};

}  // namespace tavelo::styling
