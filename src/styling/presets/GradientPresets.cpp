/*
 * Holds the built-in gradient presets, writes a chosen preset into a style model and tells which
 * preset a model currently shows. Linear and mesh presets exclude each other through the model's
 * useMeshGradient: each apply function sets it and each isSelected() reads it. Canvas settings are
 * applied only when a linear or user mesh preset carries them.
 */
#include "styling/presets/GradientPresets.h"

#include <algorithm>

#include "styling/model/StyleModel.h"
#include "styling/presets/Palette.h"

namespace tavelo::styling {

using styling::SystemColor;
using styling::systemColor;

// isSelected() knows a built-in linear preset by its accent alone, so the accents in this list
// must differ from one another; two rows sharing one would both show as current. The list is built
// on the first call and lives until the program ends, so references to its rows stay valid.
const std::vector<LinearPreset>& gradientPresets() {
    static const std::vector<LinearPreset> presets{
        {"Ocean", systemColor(SystemColor::blue), systemColor(SystemColor::teal),
         systemColor(SystemColor::teal), std::nullopt},
        {"Sunset", systemColor(SystemColor::orange), systemColor(SystemColor::pink),
         systemColor(SystemColor::orange), std::nullopt},
        {"Forest", systemColor(SystemColor::green), systemColor(SystemColor::mint),
         systemColor(SystemColor::green), std::nullopt},
        {"Midnight", systemColor(SystemColor::indigo), systemColor(SystemColor::black),
         systemColor(SystemColor::indigo), std::nullopt},
    };
    return presets;
}

const std::vector<MeshPreset>& meshGradientPresets() {
    const auto c = [](SystemColor name) { return systemColor(name); };
    // Each row lists nine colours, three per mesh row from the top left. Their order matters,
    // since isSelected() compares them position by position.
    static const std::vector<MeshPreset> presets{
        {"Flower Field",
         {c(SystemColor::yellow), c(SystemColor::pink), c(SystemColor::red), c(SystemColor::green),
          c(SystemColor::white), c(SystemColor::mint), c(SystemColor::green),
          c(SystemColor::blue).withAlpha(0.7), c(SystemColor::cyan)},
         c(SystemColor::yellow),
         std::nullopt},
        {"Sunrise Bliss",
         {c(SystemColor::orange), c(SystemColor::pink), c(SystemColor::purple),
          c(SystemColor::mint), c(SystemColor::yellow), c(SystemColor::teal), c(SystemColor::blue),
          c(SystemColor::indigo), c(SystemColor::cyan)},
         c(SystemColor::orange),
         std::nullopt},
        {"Forest Morning",
         {c(SystemColor::brown), c(SystemColor::green), c(SystemColor::mint), c(SystemColor::teal),
          c(SystemColor::white), c(SystemColor::mint), c(SystemColor::green), c(SystemColor::cyan),
          c(SystemColor::blue).withAlpha(0.8)},
         c(SystemColor::green),
         std::nullopt},
    };
    return presets;
}

void applyLinearPreset(styling::StyleModel& model, const LinearPreset& preset) {
    model.setStartColor(preset.start);
    model.setEndColor(preset.end);
    model.setAccentColor(preset.accent);
    // Without this a mesh chosen earlier would stay switched on, and isSelected() would not mark
    // the linear preset.
    model.setUseMeshGradient(false);
    // A preset without a canvas part touches only the colours, so the user's noise, shape and
    // placement survive the click.
    if (preset.canvas) {
        preset.canvas->applyTo(model);
    }
}

// Unlike applyUserMeshPreset(), sets neither the accent nor the canvas, so the accent of an
// earlier linear preset remains in the model.
void applyBuiltInMeshPreset(styling::StyleModel& model, const MeshPreset& preset) {
    model.setMeshGradientColors(preset.colors);
    model.setUseMeshGradient(true);
}

void applyUserMeshPreset(styling::StyleModel& model, const MeshPreset& preset) {
    model.setMeshGradientColors(preset.colors);
    model.setAccentColor(preset.accent);
    model.setUseMeshGradient(true);
    if (preset.canvas) {
        preset.canvas->applyTo(model);
    }
}

bool isBuiltInPresetName(QStringView name) {
    return std::ranges::any_of(gradientPresets(), [&](const auto& p) { return p.name == name; }) ||
           std::ranges::any_of(meshGradientPresets(),
                               [&](const auto& p) { return p.name == name; });
}

bool isSelected(const styling::StyleModel& model, const LinearPreset& preset, PresetOrigin origin) {
    // The accent alone is not enough: it stays in the model when a built-in mesh is applied, so
    // the linear preset would still show as current without the mesh test.
    const bool accent = model.accentColor() == preset.accent && !model.useMeshGradient();
    if (origin == PresetOrigin::builtIn) {
        return accent;
    }
    return accent && model.startColor() == preset.start && model.endColor() == preset.end;
}

bool isSelected(const styling::StyleModel& model, const MeshPreset& preset) {
    // Exact comparison of the count, the order and every component including alpha, so one edited
    // colour unmarks the preset.
    return model.useMeshGradient() && model.meshGradientColors() == preset.colors;
}

QString userLinearPresetName(std::size_t presetsBefore) {
    // With two presets in the list the next is "Custom 3". Delete the first of those three and the
    // list's length is two again, so the following one is also "Custom 3".
    return QStringLiteral("Custom %1").arg(presetsBefore + 1);
}

QString userMeshPresetName(std::size_t presetsBefore) {
    return QStringLiteral("Custom Mesh %1").arg(presetsBefore + 1);
}

// Linear presets are searched first, so they would win if a name stood in both lists. The model is
// left untouched when nothing matches.
bool applyBuiltInPresetNamed(styling::StyleModel& model, QStringView name) {
    for (const LinearPreset& preset : gradientPresets()) {
        if (preset.name == name) {
            applyLinearPreset(model, preset);
            return true;
        }
    }
    for (const MeshPreset& preset : meshGradientPresets()) {
        if (preset.name == name) {
            applyBuiltInMeshPreset(model, preset);
            return true;
        }
    }
    return false;
}

}  // namespace tavelo::styling
