/*
 * Fills a fixed-size scroll area with one row of swatches and connects each swatch to the model
 * and the preset store. A click on a swatch applies its preset to the style model, and a delete
 * request goes to the store by position. The store's change signal for this kind brings back
 * `rebuild`, which replaces the whole row, while a change of the model only repaints the swatches
 * already there. Wheel turns either move the hidden horizontal scroll bar or go on to the scroll
 * area around the strip.
 */
#include "editor/panel/PresetStrip.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QWheelEvent>

#include "editor/panel/PanelWheel.h"
#include "editor/panel/PresetSwatch.h"
#include "styling/Styling.h"

namespace tavelo::editor {

PresetStrip::PresetStrip(GradientType kind, styling::StyleModel& model,
                         styling::UserPresets& presets, QWidget* parent)
    : QScrollArea(parent), kind_(kind), model_(model), presets_(presets) {
    setObjectName(kind == GradientType::linear ? QStringLiteral("linearPresetStrip")
                                               : QStringLiteral("meshPresetStrip"));
    // The height is 36 + 3 + 2 × 8 = 55 points: the square, half an outline above and below it,
    // and the padding.
    setFixedSize(width,
                 PresetSwatch::side + static_cast<int>(PresetSwatch::outlineWidth) + 2 * padding);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row keeps its natural width, and whatever exceeds the strip becomes the scroll bar's
    // range, which `wheelEvent` relies on.
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    rebuild();
    connect(&presets_,
            kind == GradientType::linear ? &styling::UserPresets::linearPresetsChanged
                                         : &styling::UserPresets::meshPresetsChanged,
            this, &PresetStrip::rebuild);
    // Outlines follow every change of the model.
    connect(&model_, &styling::StyleModel::changed, this, [this] {
        // `update` only schedules a repaint. Each swatch keeps its cached fill, so a model change
        // costs little more than the outlines.
        for (PresetSwatch* swatch : swatches_) {
            swatch->update();
        }
    });
}

void PresetStrip::rebuild() {
    // The old row may still be in the middle of handling a click or menu on one of its swatches.
    if (QWidget* old = takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    // The old swatches are about to be deleted; dropping their pointers now keeps the model's
    // change handler from reaching them.
    swatches_.clear();
    auto* row = new QWidget;
    row->setAutoFillBackground(false);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(padding, padding, padding, padding);
    // 12 points between the squares; each swatch widget already holds half an outline of room.
    layout->setSpacing(spacing - static_cast<int>(PresetSwatch::outlineWidth));

    const auto add = [&](PresetSwatch* swatch) {
        swatches_.push_back(swatch);
        layout->addWidget(swatch);
    };
    if (kind_ == GradientType::linear) {
        for (const styling::LinearPreset& preset : styling::gradientPresets()) {
            auto* swatch = new PresetSwatch(model_, preset, styling::PresetOrigin::builtIn, row);
            // The handler holds its own copy of the preset, so a later click does not depend on
            // the list it came from.
            connect(swatch, &PresetSwatch::clicked, this,
                    [this, preset] { styling::applyLinearPreset(model_, preset); });
            add(swatch);
        }
        const auto& user = presets_.userLinearPresets();
        for (std::size_t i = 0; i < user.size(); ++i) {
            auto* swatch = new PresetSwatch(model_, user[i], styling::PresetOrigin::user, row);
            connect(swatch, &PresetSwatch::clicked, this,
                    [this, preset = user[i]] { styling::applyLinearPreset(model_, preset); });
            // The captured position is that of the list this row was built from; it stays right
            // because the store's change signal builds a new row with new positions.
            connect(swatch, &PresetSwatch::deleteRequested, this,
                    [this, i] { presets_.deleteUserLinearPreset(i); });
            add(swatch);
        }
    } else {
        // Unlike linear presets, mesh presets are applied by a different function for each origin.
        for (const styling::MeshPreset& preset : styling::meshGradientPresets()) {
            auto* swatch = new PresetSwatch(model_, preset, styling::PresetOrigin::builtIn, row);
            connect(swatch, &PresetSwatch::clicked, this,
                    [this, preset] { styling::applyBuiltInMeshPreset(model_, preset); });
            add(swatch);
        }
        const auto& user = presets_.userMeshPresets();
        for (std::size_t i = 0; i < user.size(); ++i) {
            auto* swatch = new PresetSwatch(model_, user[i], styling::PresetOrigin::user, row);
            connect(swatch, &PresetSwatch::clicked, this,
                    [this, preset = user[i]] { styling::applyUserMeshPreset(model_, preset); });
            connect(swatch, &PresetSwatch::deleteRequested, this,
                    [this, i] { presets_.deleteUserMeshPreset(i); });
            add(swatch);
        }
    }
    row->adjustSize();
    setWidget(row);
    row->setAutoFillBackground(false);  // setWidget turns it on; the card shows through
}

void PresetStrip::wheelEvent(QWheelEvent* event) {
    // The strip scrolls sideways: with a sideways wheel or swipe, or with Shift held. A plain
    // turn of the wheel goes on to the panel, which scrolls up and down.
    const QPoint delta = event->angleDelta();
    const bool sideways = delta.x() != 0 || event->modifiers().testFlag(Qt::ShiftModifier);
    // A sideways delta wins over a vertical one, which counts only with Shift held.
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    QScrollBar* bar = horizontalScrollBar();
    if (bar->maximum() == 0 || !sideways) {
        passWheelToScrollArea(this, *event);
        return;
    }
    // One common wheel notch of 120 moves the row by 60 pixels, a positive one towards the start.
    // The scroll bar pins the result to its range.
    bar->setValue(bar->value() - step / 2);
    event->accept();
}

}  // namespace tavelo::editor
