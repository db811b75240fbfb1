/*
 * Lets the user set the canvas's ratio, the screenshot's place in it and a fixed export size, and
 * keeps those controls in step with the style model. The shape picker and the number boxes write
 * to the model, whose change signal runs refresh() to read everything back. One table of shapes
 * serves the picker's names, the ratio written for a choice and the search from a ratio back to a
 * row, so its order is shared by all of them. An empty size stands for "not set" throughout: Auto
 * for the shape, free for the export size.
 */
#include "editor/panel/CanvasSizeSection.h"

#include <cmath>
#include <utility>
#include <vector>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

#include "editor/panel/SegmentedControl.h"
#include "editor/panel/SliderRow.h"
#include "styling/Styling.h"

namespace tavelo::editor {

namespace {

using styling::CanvasAlignment;

// The shapes the sites people post to show pictures in, after Auto.
const std::vector<std::pair<QString, QSizeF>>& shapes() {
    // A row's position here is also its index in the picker. Auto must stay first, as
    // shapeIndexOf() returns 0 for an empty size and starts its search at 1.
    static const std::vector<std::pair<QString, QSizeF>> list{
        {QStringLiteral("Auto"), QSizeF()}, {QStringLiteral("1:1"), {1, 1}},
        {QStringLiteral("4:5"), {4, 5}},    {QStringLiteral("3:2"), {3, 2}},
        {QStringLiteral("4:3"), {4, 3}},    {QStringLiteral("16:9"), {16, 9}},
        {QStringLiteral("9:16"), {9, 16}},  {QStringLiteral("1.91:1"), {1.91, 1}},
    };
    return list;
}

// Finds the picker row for a ratio. Ratios are compared, not sides, so 8:10 gives 0.8 and lands on
// 4:5, row 2.
int shapeIndexOf(QSizeF aspect) {
    if (aspect.isEmpty()) {
        return 0;
    }
    // Auto is skipped because a default QSizeF is -1 by -1, whose ratio of 1 would match a square
    // canvas.
    for (size_t i = 1; i < shapes().size(); ++i) {
        const QSizeF s = shapes()[i].second;
        if (std::abs(s.width() / s.height() - aspect.width() / aspect.height()) < 1e-9) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(shapes().size());  // Custom
}

constexpr int kMaxOutputSide = 16384;
constexpr double kMaxCustomSide = 100;
// The full travel of the move sliders, split evenly about zero: they run from -500 to 500.
constexpr double kMaxOffset = 1000;

}  // namespace

const QStringList& CanvasSizeSection::shapeNames() {
    // Built once from the table, with Custom added last, so that its index equals shapes().size().
    // The picker's handler, shapeIndexOf() and refresh() all rely on that.
    static const QStringList names = [] {
        QStringList list;
        for (const auto& shape : shapes()) {
            list << shape.first;
        }
        list << QStringLiteral("Custom");
        return list;
    }();
    return names;
}

CanvasSizeSection::CanvasSizeSection(styling::StyleModel& model, int controlsWidth, QWidget* parent)
    : PanelSection(QStringLiteral("arrow.up.left.and.arrow.down.right"),
                   QStringLiteral("Canvas Size"), parent),
      model_(model) {
    content().setSpacing(10);

    auto* shapeRow = new QWidget(this);
    auto* row = new QHBoxLayout(shapeRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new QLabel(QStringLiteral("Shape"), shapeRow));
    shape_ = new QComboBox(shapeRow);
    shape_->setObjectName(QStringLiteral("canvasShape"));
    shape_->addItems(shapeNames());
    // QComboBox sends activated only for a user's choice, so setting the index in refresh() does
    // not come back through here.
    connect(shape_, &QComboBox::activated, this, [this](int index) {
        if (index < static_cast<int>(shapes().size())) {
            model_.setCanvasAspect(shapes()[index].second);
            return;
        }
        // Custom starts from the shape the canvas has now, so nothing moves until the user
        // types.
        if (model_.canvasAspect().isEmpty()) {
            // Auto has no ratio to start from, so it is taken from the canvas as laid out now. A
            // 1600 by 900 canvas gives 1.7778, rounded to 1.78:1 to fit the two decimals of the
            // boxes; an empty canvas gives 1:1.
            const QSizeF canvas(styling::CanvasGeometry::of(model_.settings()).canvas);
            const double ratio = canvas.isEmpty() ? 1 : double(canvas.width()) / canvas.height();
            model_.setCanvasAspect(QSizeF(std::round(ratio * 100) / 100, 1));
        }
        // Shown by hand because choosing Custom from, say, 4:5 leaves the model alone, so no
        // refresh() would reveal the row.
        customRow_->show();
    });
    row->addWidget(shape_);
    // A W:H of the user's own, for the shapes not in the list.
    customRow_ = new QWidget(shapeRow);
    auto* custom = new QHBoxLayout(customRow_);
    custom->setContentsMargins(0, 0, 0, 0);
    custom->setSpacing(4);
    customWidth_ = new QDoubleSpinBox(customRow_);
    customHeight_ = new QDoubleSpinBox(customRow_);
    for (QDoubleSpinBox* box : {customWidth_, customHeight_}) {
        // The lower bound is above zero, so a typed shape is never empty and cannot be read as
        // Auto or divide by zero.
        box->setRange(0.1, kMaxCustomSide);
        box->setDecimals(2);
        box->setSingleStep(1);
        // editingFinished comes on Enter or loss of focus, so a half-typed ratio does not reshape
        // the canvas.
        connect(box, &QDoubleSpinBox::editingFinished, this, &CanvasSizeSection::writeCustomShape);
    }
    customWidth_->setAccessibleName(QStringLiteral("Shape Width"));
    customHeight_->setAccessibleName(QStringLiteral("Shape Height"));
    custom->addWidget(customWidth_);
    custom->addWidget(new QLabel(QStringLiteral(":"), customRow_));
    custom->addWidget(customHeight_);
    row->addWidget(customRow_);
    row->addStretch(1);
    content().addWidget(shapeRow);

    alignment_ = new SegmentedControl(alignments, this);
    alignment_->setObjectName(QStringLiteral("canvasAlignment"));
    connect(alignment_, &SegmentedControl::chosen, this,
            [this](int index) { model_.setAlignment(static_cast<CanvasAlignment>(index)); });
    content().addWidget(alignment_);

    offsetX_ = new SliderRow(
        QStringLiteral("Move Across"), -kMaxOffset / 2, kMaxOffset / 2,
        [this] { return model_.placementOffset().x(); },
        [this](double v) {
            // The offset is stored as one point, so each slider passes the other axis through as
            // the model has it.
            model_.setPlacementOffset({v, model_.placementOffset().y()});
        },
        this);
    offsetY_ = new SliderRow(
        QStringLiteral("Move Down"), -kMaxOffset / 2, kMaxOffset / 2,
        [this] { return model_.placementOffset().y(); },
        [this](double v) {
            model_.setPlacementOffset({model_.placementOffset().x(), v});
        },
        this);
    for (SliderRow* slider : {offsetX_, offsetY_}) {
        slider->setFixedWidth(controlsWidth);
        content().addWidget(slider);
    }

    auto* sizeRow = new QWidget(this);
    auto* sizeLayout = new QHBoxLayout(sizeRow);
    sizeLayout->setContentsMargins(0, 0, 0, 0);
    sizeLayout->setSpacing(6);
    sizeLayout->addWidget(new QLabel(QStringLiteral("Export Size"), sizeRow));
    outputWidth_ = new QSpinBox(sizeRow);
    outputHeight_ = new QSpinBox(sizeRow);
    for (QSpinBox* box : {outputWidth_, outputHeight_}) {
        // Zero is the lowest value, and a spin box shows its special text there, so 0 reads as
        // "Free".
        box->setRange(0, kMaxOutputSide);
        box->setSpecialValueText(QStringLiteral("Free"));
        box->setSuffix(QStringLiteral(" px"));
        connect(box, &QSpinBox::editingFinished, this, &CanvasSizeSection::writeOutputSize);
    }
    outputWidth_->setAccessibleName(QStringLiteral("Export Width"));
    outputHeight_->setAccessibleName(QStringLiteral("Export Height"));
    sizeLayout->addWidget(outputWidth_);
    sizeLayout->addWidget(new QLabel(QStringLiteral("×"), sizeRow));
    sizeLayout->addWidget(outputHeight_);
    sizeLayout->addStretch(1);
    content().addWidget(sizeRow);

    connect(&model_, &styling::StyleModel::changed, this, &CanvasSizeSection::refresh);
    refresh();
}

QSize CanvasSizeSection::typedOutputSize() const {
    // Both sides or neither: one side alone leaves the size free.
    const QSize size(outputWidth_->value(), outputHeight_->value());
    // Width 1200 with height 0 counts as empty and becomes QSize(). Using one value for every free
    // state lets refresh() compare it with the model's size.
    return size.isEmpty() ? QSize() : size;
}

void CanvasSizeSection::writeCustomShape() {
    model_.setCanvasAspect(QSizeF(customWidth_->value(), customHeight_->value()));
}

void CanvasSizeSection::writeOutputSize() {
    model_.setOutputSize(typedOutputSize());
}

void CanvasSizeSection::refresh() {
    const QSizeF aspect = model_.canvasAspect();
    const int shape = shapeIndexOf(aspect);
    {
        const QSignalBlocker blocker(shape_);
        shape_->setCurrentIndex(shape);
    }
    // The row follows the ratio found, not the way it was entered: typing 8 and 10 moves the
    // picker to 4:5 and hides the boxes.
    customRow_->setVisible(shape == static_cast<int>(shapes().size()));
    // An empty aspect leaves the last numbers in the boxes, and equal numbers are not set again.
    if (!aspect.isEmpty() && QSizeF(customWidth_->value(), customHeight_->value()) != aspect) {
        const QSignalBlocker blockWidth(customWidth_);
        const QSignalBlocker blockHeight(customHeight_);
        customWidth_->setValue(aspect.width());
        customHeight_->setValue(aspect.height());
    }
    alignment_->setCurrent(static_cast<int>(model_.alignment()));
    offsetX_->refresh();
    offsetY_->refresh();
    // With 1200 typed and the other side still at 0, typedOutputSize() is QSize(). If the model's
    // size is QSize() too, they match and the 1200 is kept.
    const QSize output = model_.outputSize();
    // A side typed on its own stays until the model holds some other size.
    if (output != typedOutputSize()) {
        const QSignalBlocker blockWidth(outputWidth_);
        const QSignalBlocker blockHeight(outputHeight_);
        // An unset QSize has sides of -1, so an empty size is written as 0 to show "Free".
        outputWidth_->setValue(output.isEmpty() ? 0 : output.width());
        outputHeight_->setValue(output.isEmpty() ? 0 : output.height());
    }
    // A fixed size gives the canvas its shape, so the shape row has nothing to say then.
    shape_->setEnabled(output.isEmpty());
}

}  // namespace tavelo::editor
