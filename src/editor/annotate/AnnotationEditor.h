#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QObject>
#include <QPointF>

#include "editor/annotate/AnnotationChoices.h"
#include "editor/annotate/AnnotationTool.h"
#include "styling/Styling.h"

namespace tavelo::platform {
class SettingsStore;
}
namespace tavelo::styling {
class StyleModel;
}

namespace tavelo::editor {

// What the annotation tools do with the pointer, in the screenshot's pixels, apart from any
// widget: a drawing tool draws a new mark from press to release; the select tool picks the mark
// under the pointer, moves it, or resizes it by one of its handles. Every change goes straight
// into the model's annotations, so the preview, undo and the exports follow. The choices of
// colour, width and text apply to the selected mark as well, and are remembered.
class AnnotationEditor : public QObject {
    Q_OBJECT

public:
    // The choices are kept in `store`, which outlives the editor.
    AnnotationEditor(styling::StyleModel& model, platform::SettingsStore& store,
                     QObject* parent = nullptr);
    ~AnnotationEditor() override;

    AnnotationTool tool() const { return tool_; }
    void setTool(AnnotationTool tool);

    const AnnotationChoices& choices() const { return choices_; }
    void setColor(styling::Color color);
    // Numbers are kept within AnnotationFields' ranges, so every mark made can be reopened.
    void setWidth(double width);
    void setFilled(bool filled);
    void setFontSize(double size);
    void setBold(bool bold);
    void setPill(bool pill);

    std::optional<std::size_t> selection() const { return selection_; }
    const styling::Annotation* selected() const;
    void select(std::optional<std::size_t> index);
    void deleteSelection();
    void duplicateSelection();

    // The points that resize the selected mark by dragging.
    std::vector<QPointF> handles() const;

    // The pointer, in screenshot pixels; `slop` is how far off a thin mark a press still hits
    // it. Returns whether the tools take this press (the select tool leaves a press on no mark
    // to whatever else the preview does with it).
    bool press(QPointF point, Qt::KeyboardModifiers modifiers, double slop);
    void move(QPointF point, Qt::KeyboardModifiers modifiers);
    void release(QPointF point, Qt::KeyboardModifiers modifiers);
    bool isDragging() const { return drag_ != Drag::none; }
    // Asks for the text under `point` to be edited; returns whether there is one.
    bool editTextAt(QPointF point, double slop);

    // Writes the text of the text mark at `index`; an empty text, once editing ends, removes
    // the mark.
    void setText(std::size_t index, const QString& text);
    void finishText(std::size_t index);

    // How far a duplicate of `a` is moved so that it does not cover the original.
    static QPointF duplicateOffset(const styling::Annotation& a);

signals:
    void toolChanged();
    void choicesChanged();
    void selectionChanged();
    // The text mark at `index` wants its editor opened over it.
    void textEditRequested(std::size_t index);

private:
    enum class Drag { none, drawing, moving, resizingStart, resizingEnd };

    std::vector<styling::Annotation> items() const;
    void write(std::vector<styling::Annotation> items);
    // Sets a choice, and the same value on the selected mark.
    void changeChoices(const std::function<void(AnnotationChoices&)>& choose,
                       const std::function<void(styling::Annotation&)>& adopt);
    std::optional<std::size_t> hit(QPointF point, double slop) const;
    QPointF constrained(const styling::Annotation& a, QPointF from, QPointF to,
                        Qt::KeyboardModifiers modifiers) const;

    styling::StyleModel& model_;
    platform::SettingsStore& store_;
    AnnotationTool tool_ = AnnotationTool::select;
    AnnotationChoices choices_;
    std::optional<std::size_t> selection_;
    Drag drag_ = Drag::none;
    QPointF pressPoint_;
    styling::Annotation original_;
};

}  // namespace tavelo::editor
