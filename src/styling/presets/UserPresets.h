#pragma once

#include <cstddef>
#include <vector>

#include <QObject>
#include <QString>

#include "platform/files/SettingsStore.h"
#include "styling/presets/LinearPreset.h"
#include "styling/presets/MeshPreset.h"

namespace tavelo::styling {
class StyleModel;
}

namespace tavelo::styling {

// The user's own gradient presets while an editor is open, and their stored form under
// platform::settings::userLinearPresets and userMeshPresets. Every add and delete writes the whole
// list back at once, so the store always matches the last editor that changed it.
class UserPresets : public QObject {
    Q_OBJECT

public:
    // Keeps the lists in `store`, which outlives this.
    explicit UserPresets(platform::SettingsStore& store, QObject* parent = nullptr);
    ~UserPresets() override;

    const std::vector<LinearPreset>& userLinearPresets() const { return linear_; }
    const std::vector<MeshPreset>& userMeshPresets() const { return mesh_; }

    // Stored data that cannot be decoded (absent, broken, a missing key) leaves the list as it is.
    void loadUserLinearPresets();
    void loadUserMeshPresets();
    void saveUserLinearPresets();
    void saveUserMeshPresets();

    // The model's current colours as "Custom N" / "Custom Mesh N", appended and saved.
    void addUserLinearPreset(const styling::StyleModel& model);
    void addUserMeshPreset(const styling::StyleModel& model);
    // Removes the preset at that position (later ones move up) and saves; an index outside the
    // list changes nothing.
    void deleteUserLinearPreset(std::size_t index);
    void deleteUserMeshPreset(std::size_t index);

    // Applies the preset called `name` (exact match) as a click on its swatch would: the
    // built-in presets first, then the user's linear and mesh presets in list order, as stored.
    // False when no preset has that name.
    static bool applyPresetNamed(styling::StyleModel& model, const QString& name,
                                 const platform::SettingsStore& store);
    static bool hasPresetNamed(const QString& name, const platform::SettingsStore& store);

signals:
    void linearPresetsChanged();
    void meshPresetsChanged();

private:
    platform::SettingsStore& store_;
    std::vector<LinearPreset> linear_;
    std::vector<MeshPreset> mesh_;
};

}  // namespace tavelo::styling
