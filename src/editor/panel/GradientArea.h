#pragma once

#include <array>

#include <QWidget>

#include "editor/panel/GradientType.h"

class QPushButton;

namespace tavelo::styling {
class StyleModel;
class UserPresets;
}  // namespace tavelo::styling

namespace tavelo::editor {

class ColorWell;
class PanelSection;
class PresetStrip;
class SliderRow;

// The gradient part of the controls panel. Linear: the "Linear Gradients" strip, the two colour
// wells with "Save", and the angle slider; mesh: the "Mesh Gradients" strip and the nine wells
// placed as the mesh places its colours, with "Save".
class GradientArea : public QWidget {
    Q_OBJECT

public:
    static constexpr int meshColumnWidth = 55;
    static constexpr int meshWellSide = 36;

    GradientArea(styling::StyleModel& model, styling::UserPresets& presets,
                 QWidget* parent = nullptr);

    void setGradientType(GradientType type);
    // Re-reads the model: the wells, the angle and its caption.
    void refresh();

    // "Angle 37°" for 37.9: the angle truncated toward zero.
    static QString angleCaption(double degrees);

    PanelSection& linearPresetsBox() { return *linearPresetsBox_; }
    PanelSection& linearColorsBox() { return *linearColorsBox_; }
    PanelSection& directionBox() { return *directionBox_; }
    PanelSection& meshPresetsBox() { return *meshPresetsBox_; }
    PanelSection& meshColorsBox() { return *meshColorsBox_; }
    PresetStrip& linearStrip() { return *linearStrip_; }
    PresetStrip& meshStrip() { return *meshStrip_; }
    SliderRow& angleRow() { return *angleRow_; }
    ColorWell& startWell() { return *startWell_; }
    ColorWell& endWell() { return *endWell_; }
    ColorWell& meshWell(int position) { return *meshWells_[position]; }
    QPushButton& linearSaveButton() { return *linearSave_; }
    QPushButton& meshSaveButton() { return *meshSave_; }

private:
    void buildLinear();
    void buildMesh();
    QPushButton* saveButton();

    styling::StyleModel& model_;
    styling::UserPresets& presets_;
    PanelSection* linearPresetsBox_ = nullptr;
    PanelSection* linearColorsBox_ = nullptr;
    PanelSection* directionBox_ = nullptr;
    PanelSection* meshPresetsBox_ = nullptr;
    PanelSection* meshColorsBox_ = nullptr;
    PresetStrip* linearStrip_ = nullptr;
    PresetStrip* meshStrip_ = nullptr;
    SliderRow* angleRow_ = nullptr;
    ColorWell* startWell_ = nullptr;
    ColorWell* endWell_ = nullptr;
    std::array<ColorWell*, 9> meshWells_{};
    QPushButton* linearSave_ = nullptr;
    QPushButton* meshSave_ = nullptr;
};

}  // namespace tavelo::editor
