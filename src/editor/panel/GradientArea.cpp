/*
 * Builds five boxes in one column, three for the linear kind and two for the mesh, and shows one
 * group at a time, so a switch of kind only changes visibility. Colours and angle live in the
 * model: the wells and the slider are handed functions that read and write it, and a change the
 * model announces comes back through refresh, whoever made it. The builders must run before the
 * first setGradientType or refresh, since both use the pointers they fill in.
 */
#include "editor/panel/GradientArea.h"

#include <cmath>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "editor/panel/ColorWell.h"
#include "editor/panel/PanelSection.h"
#include "editor/panel/PresetStrip.h"
#include "editor/panel/SliderRow.h"
#include "editor/window/FadeTransition.h"
#include "styling/Styling.h"

namespace tavelo::editor {

namespace {
constexpr int kControlsWidth = 350;
constexpr int kSectionSpacing = 20;
const QSize kWellSize{44, 28};
}  // namespace

GradientArea::GradientArea(styling::StyleModel& model, styling::UserPresets& presets,
                           QWidget* parent)
    : QWidget(parent), model_(model), presets_(presets) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSectionSpacing);
    buildLinear();
    buildMesh();
    for (PanelSection* box :
         {linearPresetsBox_, linearColorsBox_, directionBox_, meshPresetsBox_, meshColorsBox_}) {
        // Left alignment lets a box keep its own width instead of being stretched across the
        // column.
        column->addWidget(box, 0, Qt::AlignLeft);
    }
    // The area is not on screen yet, so this sets the starting group without a fade.
    setGradientType(GradientType::linear);
    refresh();
    connect(&model_, &styling::StyleModel::changed, this, &GradientArea::refresh);
}

// Truncation drops the fraction without rounding up: 90.99 gives "Angle 90°" and -0.5 gives "Angle
// 0°". The bound lies just under the largest long long, because casting a double beyond that range
// is undefined; such values, infinities and NaN read as 0.
QString GradientArea::angleCaption(double degrees) {
    const double whole = std::trunc(degrees);
    // Out of the integer range (or NaN) the caption still says something sensible.
    const long long shown =
        std::isfinite(whole) && std::fabs(whole) < 9.2e18 ? static_cast<long long>(whole) : 0;
    return QStringLiteral("Angle %1°").arg(shown);
}

// The accent colour is written into the style sheet as text when the button is made. The button
// starts as a child of the area and moves to its row once it is added to that row's layout.
QPushButton* GradientArea::saveButton() {
    auto* button = new QPushButton(QStringLiteral("Save"), this);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    const QColor accent = styling::systemColor(styling::SystemColor::accent).toQColor();
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; color: %1;"
                       " font-weight: bold; font-size: 16px; padding: 4px 8px; }"
                       "QPushButton:pressed { color: %2; }")
            .arg(accent.name(), accent.darker(130).name()));
    return button;
}

void GradientArea::buildLinear() {
    linearPresetsBox_ =
        new PanelSection(QStringLiteral("paintpalette"), QStringLiteral("Linear Gradients"), this);
    linearStrip_ = new PresetStrip(GradientType::linear, model_, presets_, linearPresetsBox_);
    linearPresetsBox_->content().addWidget(linearStrip_);

    linearColorsBox_ =
        new PanelSection(QStringLiteral("paintpalette"), QStringLiteral("Colors"), this);
    // PanelSection names itself after its title, and both colour boxes are titled "Colors", so
    // each gets a name of its own to tell them apart.
    linearColorsBox_->setObjectName(QStringLiteral("linearColors"));
    auto* row = new QWidget(linearColorsBox_);
    row->setFixedWidth(kControlsWidth);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 6, 0, 6);
    rowLayout->setSpacing(8);
    startWell_ =
        new ColorWell([this] { return model_.startColor(); },
                      [this](styling::Color c) { model_.setStartColor(c); }, kWellSize, row);
    endWell_ = new ColorWell([this] { return model_.endColor(); },
                             [this](styling::Color c) { model_.setEndColor(c); }, kWellSize, row);
    linearSave_ = saveButton();
    // The model is passed at the moment of the click, so the preset is made from its state then.
    connect(linearSave_, &QPushButton::clicked, this,
            [this] { presets_.addUserLinearPreset(model_); });
    rowLayout->addWidget(startWell_);
    rowLayout->addWidget(endWell_);
    rowLayout->addStretch(1);
    rowLayout->addWidget(linearSave_);
    // Equal stretches on both sides centre the button in the space the wells leave free.
    rowLayout->addStretch(1);
    linearColorsBox_->content().addWidget(row);

    directionBox_ = new PanelSection(QStringLiteral("arrow.triangle.2.circlepath"),
                                     QStringLiteral("Gradient Direction"), this);
    angleRow_ = new SliderRow(
        angleCaption(model_.gradientAngle()), 0, 360, [this] { return model_.gradientAngle(); },
        [this](double v) { model_.setGradientAngle(v); }, directionBox_);
    // The caption changes with the angle, so the slider gets a fixed name that does not.
    angleRow_->slider().setObjectName(QStringLiteral("Angle"));
    angleRow_->setValueVisible(false);  // "Angle 90°" says it
    angleRow_->setFixedWidth(kControlsWidth);
    directionBox_->content().addWidget(angleRow_);
}

void GradientArea::buildMesh() {
    meshPresetsBox_ =
        new PanelSection(QStringLiteral("paintpalette"), QStringLiteral("Mesh Gradients"), this);
    meshStrip_ = new PresetStrip(GradientType::mesh, model_, presets_, meshPresetsBox_);
    meshPresetsBox_->content().addWidget(meshStrip_);

    meshColorsBox_ =
        new PanelSection(QStringLiteral("paintpalette"), QStringLiteral("Colors"), this);
    meshColorsBox_->setObjectName(QStringLiteral("meshColors"));
    auto* row = new QWidget(meshColorsBox_);
    row->setFixedWidth(kControlsWidth);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    // Each well captures its index by value, because its functions run long after the loop has
    // ended. With a list of four colours, wells 4 to 8 take the fallback branch.
    for (int i = 0; i < 9; ++i) {
        // A position the list does not hold shows white and takes no colour.
        meshWells_[i] = new ColorWell(
            [this, i] {
                const auto& colors = model_.meshGradientColors();
                return static_cast<std::size_t>(i) < colors.size()
                           ? colors[i]
                           : styling::systemColor(styling::SystemColor::white);
            },
            [this, i](styling::Color c) {
                // This is a copy: one entry is changed in it and the whole list is handed back, so
                // the model's own list is only altered through its setter.
                auto colors = model_.meshGradientColors();
                if (static_cast<std::size_t>(i) < colors.size()) {
                    colors[i] = c;
                    model_.setMeshGradientColors(std::move(colors));
                }
            },
            QSize(meshWellSide, meshWellSide), row);
        meshWells_[i]->setObjectName(QStringLiteral("meshWell%1").arg(i));
        // Positions run row by row: 5 lands in row 1, column 2.
        grid->addWidget(meshWells_[i], i / 3, i % 3, Qt::AlignCenter);
    }
    for (int column = 0; column < 3; ++column) {
        // With no grid spacing, the column width alone sets the gaps: a 36-wide well centred in 55
        // leaves 19 between neighbours.
        grid->setColumnMinimumWidth(column, meshColumnWidth);
    }
    meshSave_ = saveButton();
    connect(meshSave_, &QPushButton::clicked, this, [this] { presets_.addUserMeshPreset(model_); });
    rowLayout->addLayout(grid);
    rowLayout->addStretch(1);
    rowLayout->addWidget(meshSave_);
    rowLayout->addStretch(1);
    meshColorsBox_->content().addWidget(row);
}

void GradientArea::setGradientType(GradientType type) {
    const bool linear = type == GradientType::linear;
    // Must be read before the visibility calls below overwrite it. isVisibleTo answers for the box
    // even while the area itself is hidden, so the linear box doubles as the record of the current
    // kind and no extra field is needed. Choosing the same kind again gives false and starts no
    // fade.
    const bool changed = linear != linearPresetsBox_->isVisibleTo(this);
    linearPresetsBox_->setVisible(linear);
    linearColorsBox_->setVisible(linear);
    directionBox_->setVisible(linear);
    meshPresetsBox_->setVisible(!linear);
    meshColorsBox_->setVisible(!linear);
    // The strip (and, for the mesh, its colours) enter with a fade; the rest simply appear.
    if (changed && isVisible()) {
        if (linear) {
            FadeTransition::fadeIn(linearPresetsBox_);
        } else {
            FadeTransition::fadeIn(meshPresetsBox_);
            FadeTransition::fadeIn(meshColorsBox_);
        }
    }
}

// The caption is set here because it holds the angle's number and would otherwise go stale. The
// wells only need a repaint; update() queues it, so several changes in a row can share one.
void GradientArea::refresh() {
    angleRow_->setCaption(angleCaption(model_.gradientAngle()));
    angleRow_->refresh();
    startWell_->update();
    endWell_->update();
    for (ColorWell* well : meshWells_) {
        well->update();
    }
}

}  // namespace tavelo::editor
