/*
 * Runs pointer gestures and style changes against the model's list of annotations. A press creates
 * or picks a mark and records it in original_ with the press point; each move works out a new
 * version of the mark and writes the whole list back; release ends the drag and discards shapes
 * too small to keep. The selection is an index into that list, so code that shortens the list has
 * to clear or check it. Style setters update the stored choices and the selected mark together
 * through changeChoices.
 */
#include "editor/annotate/AnnotationEditor.h"

#include <algorithm>
#include <cmath>

#include <QLineF>

#include "platform/files/SettingsStore.h"
#include "styling/Styling.h"

namespace tavelo::editor {

namespace {

using styling::Annotation;
using styling::AnnotationShapes;
using Fields = styling::AnnotationFields;
using Kind = Annotation::Kind;

// A drag shorter than this draws nothing: it was a click.
constexpr double kMinimumExtent = 3;
// How far a duplicate lies from its original, in screenshot pixels.
constexpr double kDuplicateGap = 8;
constexpr double kDuplicateShift = 16;

// Kinds defined by a start and an end point can be resized. Freehand strokes, texts and badges can
// only be moved.
bool hasHandles(Kind k) {
    return k != Kind::pen && k != Kind::highlighter && k != Kind::text && k != Kind::step;
}

bool isLine(Kind k) {
    return k == Kind::arrow || k == Kind::line;
}

}  // namespace

// choices_ is loaded from the member store_, which relies on store_ being declared before choices_
// in the class.
AnnotationEditor::AnnotationEditor(styling::StyleModel& model, platform::SettingsStore& store,
                                   QObject* parent)
    : QObject(parent), model_(model), store_(store), choices_(AnnotationChoices::load(store_)) {
    // Undo may take the selected mark away.
    connect(&model_, &styling::StyleModel::changed, this, [this](auto property) {
        // Only an index past the end is dropped. If the list shrinks but the index still fits, it
        // stays and may then name a different mark.
        if (property == styling::StyleModel::Property::annotations && selection_ &&
            *selection_ >= model_.annotations().size()) {
            select(std::nullopt);
        }
    });
}

AnnotationEditor::~AnnotationEditor() = default;

std::vector<Annotation> AnnotationEditor::items() const {
    return model_.annotations();
}

void AnnotationEditor::write(std::vector<Annotation> items) {
    model_.setAnnotations(std::move(items));
}

void AnnotationEditor::setTool(AnnotationTool tool) {
    if (tool == tool_) {
        return;
    }
    tool_ = tool;
    // Picking a drawing tool drops the selection, so later style changes affect the next mark and
    // not the previous one.
    if (tool != AnnotationTool::select) {
        select(std::nullopt);
    }
    emit toolChanged();
}

const Annotation* AnnotationEditor::selected() const {
    // The index is checked again here, since the model's list can change without going through
    // this class. The returned pointer leads into that list, so use it before the next write.
    if (!selection_ || *selection_ >= model_.annotations().size()) {
        return nullptr;
    }
    return &model_.annotations()[*selection_];
}

void AnnotationEditor::select(std::optional<std::size_t> index) {
    // An index past the end counts as no selection, which lets callers pass one that may be stale.
    if (index && *index >= model_.annotations().size()) {
        index.reset();
    }
    if (index == selection_) {
        return;
    }
    selection_ = index;
    emit selectionChanged();
}

// Updates and saves the choices first, then applies adopt to a copy of the selected mark.
// Listeners hear choicesChanged last, when both the choices and the mark hold the new value.
void AnnotationEditor::changeChoices(const std::function<void(AnnotationChoices&)>& choose,
                                     const std::function<void(Annotation&)>& adopt) {
    choose(choices_);
    choices_.save(store_);
    if (const Annotation* current = selected()) {
        std::vector<Annotation> all = items();
        adopt(all[*selection_]);
        // Setting a value the mark already has writes nothing to the model. The comparison must
        // come before write, because current points into the model's list.
        if (!(all[*selection_] == *current)) {
            write(std::move(all));
        }
    }
    emit choicesChanged();
}

void AnnotationEditor::setColor(styling::Color color) {
    changeChoices([&](AnnotationChoices& c) { c.color = color; },
                  [&](Annotation& a) { a.color = color; });
}

void AnnotationEditor::setWidth(double width) {
    // The clamp comes before both uses, so the stored choice and the mark get the same number.
    width = std::clamp(width, Fields::width.minimum, Fields::width.maximum);
    changeChoices([&](AnnotationChoices& c) { c.width = width; },
                  [&](Annotation& a) { a.width = width; });
}

void AnnotationEditor::setFilled(bool filled) {
    changeChoices([&](AnnotationChoices& c) { c.filled = filled; },
                  [&](Annotation& a) { a.filled = filled; });
}

void AnnotationEditor::setFontSize(double size) {
    size = std::clamp(size, Fields::fontSize.minimum, Fields::fontSize.maximum);
    changeChoices([&](AnnotationChoices& c) { c.fontSize = size; },
                  [&](Annotation& a) { a.fontSize = size; });
}

void AnnotationEditor::setBold(bool bold) {
    changeChoices([&](AnnotationChoices& c) { c.bold = bold; },
                  [&](Annotation& a) { a.bold = bold; });
}

void AnnotationEditor::setPill(bool pill) {
    changeChoices([&](AnnotationChoices& c) { c.pill = pill; },
                  [&](Annotation& a) { a.pill = pill; });
}

void AnnotationEditor::deleteSelection() {
    if (!selected()) {
        return;
    }
    std::vector<Annotation> all = items();
    // Read before the erase, after which this index belongs to the next mark or to none.
    const bool step = all[*selection_].kind == Kind::step;
    all.erase(all.begin() + std::ptrdiff_t(*selection_));
    if (step) {
        // Closes the gap a deleted badge leaves in the sequence.
        styling::StepNumbering::renumber(all);
    }
    // Cleared before the write; otherwise the old index would briefly select whichever mark moved
    // into the gap.
    select(std::nullopt);
    write(std::move(all));
}

void AnnotationEditor::duplicateSelection() {
    const Annotation* current = selected();
    if (!current) {
        return;
    }
    // Copied by value, since current points into the list that write replaces.
    Annotation copy = *current;
    copy.translate(duplicateOffset(copy));
    std::vector<Annotation> all = items();
    all.push_back(copy);
    if (copy.kind == Kind::step) {
        styling::StepNumbering::renumber(all);
    }
    write(std::move(all));
    // Selected after the write, because select refuses an index the model does not have yet. The
    // copy is last in the list and therefore on top.
    select(model_.annotations().size() - 1);
}

QPointF AnnotationEditor::duplicateOffset(const Annotation& a) {
    // A badge goes beside the original and a text below it, clear of it, as the next step or
    // line would; anything else a little down and to the right, its outline apart from the
    // original's.
    const QRectF bounds = AnnotationShapes::bounds(a);
    switch (a.kind) {
        case Kind::step:
            // A badge 24 pixels wide moves 32 to the right: its own width plus the gap of 8.
            return {bounds.width() + kDuplicateGap, 0};
        case Kind::text:
            return {0, bounds.height() + kDuplicateGap};
        default:
            return {kDuplicateShift, kDuplicateShift};
    }
}

std::vector<QPointF> AnnotationEditor::handles() const {
    const Annotation* a = selected();
    if (!a || !hasHandles(a->kind)) {
        return {};
    }
    return {a->start, a->end};
}

std::optional<std::size_t> AnnotationEditor::hit(QPointF point, double slop) const {
    const std::vector<Annotation>& all = model_.annotations();
    // The topmost mark wins: the last drawn.
    for (std::size_t i = all.size(); i-- > 0;) {
        if (AnnotationShapes::hits(all[i], point, slop)) {
            return i;
        }
    }
    return std::nullopt;
}

// With Shift held, bends the point to relative to from: lines and arrows snap their angle, the
// other kinds snap to a square. The fixed end must be passed as from.
QPointF AnnotationEditor::constrained(const Annotation& a, QPointF from, QPointF to,
                                      Qt::KeyboardModifiers modifiers) const {
    if (!(modifiers & Qt::ShiftModifier)) {
        return to;
    }
    return isLine(a.kind) ? AnnotationShapes::constrainedAngle(from, to)
                          : AnnotationShapes::constrainedSquare(from, to);
}

// With a drawing tool, each press appends a new mark at the pointer and selects it, even over an
// existing mark. Only the select tool looks at handles and hits.
bool AnnotationEditor::press(QPointF point, Qt::KeyboardModifiers, double slop) {
    pressPoint_ = point;
    if (const auto kind = kindDrawnBy(tool_)) {
        Annotation a = choices_.make(*kind);
        a.start = point;
        a.end = point;
        if (*kind == Kind::pen || *kind == Kind::highlighter) {
            // The stroke needs its first point now, because move calls points.back().
            a.points = {point};
        }
        std::vector<Annotation> all = items();
        all.push_back(a);
        if (*kind == Kind::step) {
            styling::StepNumbering::renumber(all);
            // Read back after the renumbering, so that original_ carries the badge's final number;
            // moves rewrite the mark from original_.
            a = all.back();
        }
        write(std::move(all));
        select(model_.annotations().size() - 1);
        original_ = a;
        drag_ = Drag::drawing;
        return true;
    }
    // The select tool: a handle of the selected mark first, then any mark.
    for (const QPointF& handle : handles()) {
        // Handles reach half as far again as marks: with a slop of 4, a press up to 6 pixels away
        // grabs one.
        if (QLineF(handle, point).length() <= slop * 1.5) {
            // If both ends lie on the same spot, the start is the one that gets dragged.
            drag_ = handle == selected()->start ? Drag::resizingStart : Drag::resizingEnd;
            original_ = *selected();
            return true;
        }
    }
    const auto index = hit(point, slop);
    // A press on empty space passes nullopt and so clears the selection.
    select(index);
    if (!index) {
        return false;
    }
    original_ = *selected();
    drag_ = Drag::moving;
    return true;
}

void AnnotationEditor::move(QPointF point, Qt::KeyboardModifiers modifiers) {
    if (drag_ == Drag::none || !selected()) {
        return;
    }
    // Each move starts again from the mark as it was at the press, so offsets do not add up.
    // Pressed at x 10 and moved to 13, then 15, the mark ends 5 further right, not 8.
    Annotation a = original_;
    switch (drag_) {
        case Drag::drawing:
            if (a.kind == Kind::pen || a.kind == Kind::highlighter) {
                // Strokes are the exception: the points gathered so far exist only in the model,
                // while original_ holds just the first one.
                a = *selected();
                if (a.points.back() == point) {
                    return;
                }
                a.points.push_back(point);
            } else if (a.kind == Kind::step || a.kind == Kind::text) {
                a.translate(point - pressPoint_);
            } else {
                a.end = constrained(a, a.start, point, modifiers);
            }
            break;
        case Drag::moving:
            a.translate(point - pressPoint_);
            break;
        case Drag::resizingStart:
            // The opposite end is the anchor, so a Shift constraint is measured from the end that
            // stays put.
            a.start = constrained(a, a.end, point, modifiers);
            break;
        case Drag::resizingEnd:
            a.end = constrained(a, a.start, point, modifiers);
            break;
        case Drag::none:
            break;
    }
    std::vector<Annotation> all = items();
    all[*selection_] = std::move(a);
    write(std::move(all));
}

void AnnotationEditor::release(QPointF point, Qt::KeyboardModifiers modifiers) {
    if (drag_ == Drag::none) {
        return;
    }
    // Applies the final position, and has to run while drag_ is still set, since move ignores
    // calls outside a drag.
    move(point, modifiers);
    const Drag finished = drag_;
    drag_ = Drag::none;
    const Annotation* a = selected();
    // Moves and resizes end here; the checks below concern only freshly drawn marks.
    if (finished != Drag::drawing || !a) {
        return;
    }
    if (a->kind == Kind::text) {
        emit textEditRequested(*selection_);
        return;
    }
    // A single click is a valid badge or stroke, so these kinds are exempt from the minimum size.
    const bool dot = a->kind == Kind::step || a->kind == Kind::pen || a->kind == Kind::highlighter;
    const QRectF extent = QRectF(a->start, a->end).normalized();
    if (!dot && std::max(extent.width(), extent.height()) < kMinimumExtent) {
        // A click with a shape tool draws nothing.
        deleteSelection();
    }
}

bool AnnotationEditor::editTextAt(QPointF point, double slop) {
    const auto index = hit(point, slop);
    if (!index || model_.annotations()[*index].kind != Kind::text) {
        return false;
    }
    select(index);
    emit textEditRequested(*index);
    return true;
}

void AnnotationEditor::setText(std::size_t index, const QString& text) {
    std::vector<Annotation> all = items();
    // Unchanged text is not written, and a stale index or a mark of another kind is ignored.
    if (index >= all.size() || all[index].kind != Kind::text || all[index].text == text) {
        return;
    }
    all[index].text = text;
    write(std::move(all));
}

void AnnotationEditor::finishText(std::size_t index) {
    const std::vector<Annotation>& all = model_.annotations();
    if (index < all.size() && all[index].kind == Kind::text &&
        all[index].text.trimmed().isEmpty()) {
        // deleteSelection works on the selection, so the empty mark has to be selected first. Text
        // made only of spaces counts as empty.
        select(index);
        deleteSelection();
    }
}

}  // namespace tavelo::editor
