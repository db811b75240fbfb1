#pragma once

#include <optional>
#include <vector>

#include <QStringView>

#include "editor/LinearPreset.h"
#include "editor/MeshPreset.h"

namespace tavelo::styling {
class PreviewViewModel;
}

namespace tavelo::editor {

// The built-in presets, in the order the editor shows them.
const std::vector<LinearPreset>& gradientPresets();
const std::vector<MeshPreset>& meshGradientPresets();

// What a click on a swatch does to the style model.
void applyLinearPreset(styling::PreviewViewModel& model, const LinearPreset& preset);
void applyBuiltInMeshPreset(styling::PreviewViewModel& model, const MeshPreset& preset);
void applyUserMeshPreset(styling::PreviewViewModel& model, const MeshPreset& preset);

bool isBuiltInPresetName(QStringView name);

// Applies the built-in preset called `name` (exact match) as a click on its swatch would;
// false when there is none.
bool applyBuiltInPresetNamed(styling::PreviewViewModel& model, QStringView name);

}  // namespace tavelo::editor
