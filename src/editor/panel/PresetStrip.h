#pragma once

#include <vector>

#include <QScrollArea>

#include "editor/panel/GradientType.h"

namespace tavelo::styling {
class StyleModel;
class UserPresets;
}  // namespace tavelo::styling

namespace tavelo::editor {

class PresetSwatch;

// A horizontally scrolling row of preset swatches, 350 points wide, without a scroll bar: the
// built-in presets of one kind in their order, then the user's. Clicking a swatch applies its
// preset; "Delete" on a user's swatch removes the preset at that swatch's position.
class PresetStrip : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int width = 350;
    static constexpr int padding = 8;
    static constexpr int spacing = 12;

    PresetStrip(GradientType kind, styling::StyleModel& model, styling::UserPresets& presets,
                QWidget* parent = nullptr);

    const std::vector<PresetSwatch*>& swatches() const { return swatches_; }

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void rebuild();

    GradientType kind_;
    styling::StyleModel& model_;
    styling::UserPresets& presets_;
    std::vector<PresetSwatch*> swatches_;
};

}  // namespace tavelo::editor
