#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringView>

#include "styling/presets/LinearPreset.h"
#include "styling/presets/MeshPreset.h"

namespace tavelo::styling {
class StyleModel;
}

namespace tavelo::styling {

// The built-in presets, in the order the editor shows them.
const std::vector<LinearPreset>& gradientPresets();
const std::vector<MeshPreset>& meshGradientPresets();

// What a click on a swatch does to the style model.
void applyLinearPreset(styling::StyleModel& model, const LinearPreset& preset);
void applyBuiltInMeshPreset(styling::StyleModel& model, const MeshPreset& preset);
void applyUserMeshPreset(styling::StyleModel& model, const MeshPreset& preset);

bool isBuiltInPresetName(QStringView name);

// Whether a swatch shows as the current one. A built-in linear preset is recognised by its accent
// alone, so it stays marked after the user changes the two colours; a user's linear preset also
// needs both colours; a mesh preset needs every colour, in order.
enum class PresetOrigin { builtIn, user };
bool isSelected(const styling::StyleModel& model, const LinearPreset& preset, PresetOrigin origin);
bool isSelected(const styling::StyleModel& model, const MeshPreset& preset);

// Names of a new user preset, numbered from the list's length at the moment of adding, so a
// deletion can make a name repeat.
QString userLinearPresetName(std::size_t presetsBefore);
QString userMeshPresetName(std::size_t presetsBefore);

// Applies the built-in preset called `name` (exact match) as a click on its swatch would;
// false when there is none.
bool applyBuiltInPresetNamed(styling::StyleModel& model, QStringView name);

}  // namespace tavelo::styling
