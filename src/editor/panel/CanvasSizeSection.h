#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "editor/panel/PanelSection.h"

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace tavelo::styling {
class StyleModel;
}

namespace tavelo::editor {

class SegmentedControl;
class SliderRow;

// The panel's "Canvas Size" box: the canvas's shape (Auto or a ratio), where the screenshot sits
// in the room the shape adds and how far it is moved from there (past an edge, it bleeds off),
// and an optional fixed size in pixels for the finished image. Writes straight into the model
// and re-reads it on every change.
class CanvasSizeSection : public PanelSection {
    Q_OBJECT

public:
    // The shapes offered, "Auto" first; "Custom" shows a W:H of the user's own, typed beside it,
    // and also whatever other shape the model holds.
    static const QStringList& shapeNames();
    // The alignment segments, in the order of styling::CanvasAlignment.
    static inline const QStringList alignments{QStringLiteral("Center"), QStringLiteral("Top"),
                                               QStringLiteral("Bottom"), QStringLiteral("Left"),
                                               QStringLiteral("Right")};

    CanvasSizeSection(styling::StyleModel& model, int controlsWidth, QWidget* parent = nullptr);

    QComboBox& shapePicker() { return *shape_; }
    // The custom shape's two sides, shown while the shape is Custom.
    QDoubleSpinBox& customWidth() { return *customWidth_; }
    QDoubleSpinBox& customHeight() { return *customHeight_; }
    QWidget& customShapeRow() { return *customRow_; }
    SegmentedControl& alignmentPicker() { return *alignment_; }
    SliderRow& offsetRow(Qt::Orientation axis) {
        return axis == Qt::Horizontal ? *offsetX_ : *offsetY_;
    }
    // Width and height of the fixed output size; 0 in either leaves the size free.
    QSpinBox& outputWidth() { return *outputWidth_; }
    QSpinBox& outputHeight() { return *outputHeight_; }

private:
    void refresh();
    void writeOutputSize();
    void writeCustomShape();
    QSize typedOutputSize() const;

    styling::StyleModel& model_;
    QComboBox* shape_;
    QWidget* customRow_;
    QDoubleSpinBox* customWidth_;
    QDoubleSpinBox* customHeight_;
    SegmentedControl* alignment_;
    SliderRow* offsetX_;
    SliderRow* offsetY_;
    QSpinBox* outputWidth_;
    QSpinBox* outputHeight_;
};

}  // namespace tavelo::editor
