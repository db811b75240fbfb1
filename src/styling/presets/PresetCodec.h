#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>

#include "styling/presets/LinearPreset.h"
#include "styling/presets/MeshPreset.h"

namespace tavelo::styling {

// The stored form of the user's presets: a compact JSON array of objects whose colours are colour
// strings. Linear presets have "name", "start", "end" and "accent"; mesh presets "name", "colors"
// (an array) and "accent". Presets saved with a canvas also have "canvas" (CanvasLook's form).
QByteArray encodeLinearPresets(const std::vector<LinearPreset>& presets);
QByteArray encodeMeshPresets(const std::vector<MeshPreset>& presets);

// Absent when the data is not such an array: empty, broken JSON, a missing key or a wrong type.
// Other keys are ignored; a malformed colour string still decodes, to the colour it reads as, and
// a damaged "canvas" decodes as none.
std::optional<std::vector<LinearPreset>> decodeLinearPresets(QByteArrayView data);
std::optional<std::vector<MeshPreset>> decodeMeshPresets(QByteArrayView data);

}  // namespace tavelo::styling
