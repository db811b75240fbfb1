/*
 * Keeps the user's linear and mesh presets in two lists, stores them through a SettingsStore and
 * applies presets by name. An add or a delete changes the list in memory, writes that whole list
 * to the store and then signals. Because a save replaces what is stored, the load methods have to
 * run before the first add or delete. The lookups by name work from the store they are passed, not
 * from the lists in memory.
 */
#include "styling/UserPresets.h"

#include <algorithm>

#include <QDateTime>

#include "platform/LogLine.h"
#include "platform/files/SettingsStore.h"
#include "styling/GradientPresets.h"
#include "styling/PresetCodec.h"
#include "styling/PreviewViewModel.h"

namespace tavelo::styling {

namespace {

// A missing value reaches the decoder as empty bytes, and a failed decoding becomes an empty list,
// so the lookups by name need no error path.
std::vector<LinearPreset> storedLinear(const platform::SettingsStore& store) {
    return decodeLinearPresets(store.data(UserPresets::linearKey).value_or(QByteArray()))
        .value_or(std::vector<LinearPreset>{});
}

std::vector<MeshPreset> storedMesh(const platform::SettingsStore& store) {
    return decodeMeshPresets(store.data(UserPresets::meshKey).value_or(QByteArray()))
        .value_or(std::vector<MeshPreset>{});
}

// Stored presets the codec cannot read (a hand edit, a damaged file) are moved to a key of their
// own before a save replaces them, so nothing the user made is lost.
template <typename Decode>
void setAsideUnreadable(platform::SettingsStore& store, const QString& key, Decode decode) {
    const std::optional<QByteArray> stored = store.data(key);
    // Nothing has to be rescued when the value is absent, empty or readable. A list that decodes
    // to no presets still counts as readable, since the test is on the optional and not on its
    // contents.
    if (!stored || stored->isEmpty() || decode(*stored)) {
        return;
    }
    // The time in milliseconds gives each rescue its own key, so a later one does not replace an
    // earlier one.
    const QString aside =
        QStringLiteral("%1Unreadable%2").arg(key).arg(QDateTime::currentMSecsSinceEpoch());
    store.setData(aside, *stored);
    platform::logLine(
        QStringLiteral("⚠️ The stored %1 cannot be read; kept as %2").arg(key, aside));
}

// Loading writes nothing, so here the unreadable value can stay where it is; the next save moves
// it aside.
template <typename Decode>
void logIfUnreadable(const platform::SettingsStore& store, const QString& key, Decode decode) {
    const std::optional<QByteArray> stored = store.data(key);
    if (stored && !stored->isEmpty() && !decode(*stored)) {
        platform::logLine(
            QStringLiteral("⚠️ The stored %1 cannot be read; left as stored").arg(key));
    }
}

}  // namespace

// Takes ownership of the store. A null pointer is replaced by a default SettingsStore, so the
// methods can use store_ unchecked.
UserPresets::UserPresets(std::unique_ptr<platform::SettingsStore> store, QObject* parent)
    : QObject(parent),
      store_(store ? std::move(store) : std::make_unique<platform::SettingsStore>()) {}

UserPresets::~UserPresets() = default;

// When decoding fails, the list in memory stays as it was and no signal is sent.
void UserPresets::loadUserLinearPresets() {
    if (auto presets = decodeLinearPresets(store_->data(linearKey).value_or(QByteArray()))) {
        linear_ = std::move(*presets);
        emit linearPresetsChanged();
        return;
    }
    logIfUnreadable(*store_, linearKey, decodeLinearPresets);
}

void UserPresets::loadUserMeshPresets() {
    if (auto presets = decodeMeshPresets(store_->data(meshKey).value_or(QByteArray()))) {
        mesh_ = std::move(*presets);
        emit meshPresetsChanged();
        return;
    }
    logIfUnreadable(*store_, meshKey, decodeMeshPresets);
}

void UserPresets::saveUserLinearPresets() {
    // Must come before setData, which overwrites the only copy of the unreadable bytes.
    setAsideUnreadable(*store_, linearKey, decodeLinearPresets);
    store_->setData(linearKey, encodeLinearPresets(linear_));
}

void UserPresets::saveUserMeshPresets() {
    setAsideUnreadable(*store_, meshKey, decodeMeshPresets);
    store_->setData(meshKey, encodeMeshPresets(mesh_));
}

void UserPresets::addUserLinearPreset(const styling::PreviewViewModel& model) {
    // The size is read before the new preset goes in, so the first one is named from 0.
    linear_.push_back({userLinearPresetName(linear_.size()), model.startColor(), model.endColor(),
                       model.tintColor(), CanvasLook::of(model)});
    saveUserLinearPresets();
    emit linearPresetsChanged();
}

void UserPresets::addUserMeshPreset(const styling::PreviewViewModel& model) {
    mesh_.push_back({userMeshPresetName(mesh_.size()), model.meshGradientColors(),
                     model.tintColor(), CanvasLook::of(model)});
    saveUserMeshPresets();
    emit meshPresetsChanged();
}

// An index past the end is ignored, with no save and no signal.
void UserPresets::deleteUserLinearPreset(std::size_t index) {
    if (index >= linear_.size()) {
        return;
    }
    linear_.erase(linear_.begin() + static_cast<std::ptrdiff_t>(index));
    // Saving first means that an observer who reads the store on the signal finds the new list.
    saveUserLinearPresets();
    emit linearPresetsChanged();
}

void UserPresets::deleteUserMeshPreset(std::size_t index) {
    if (index >= mesh_.size()) {
        return;
    }
    mesh_.erase(mesh_.begin() + static_cast<std::ptrdiff_t>(index));
    saveUserMeshPresets();
    emit meshPresetsChanged();
}

// Built-in presets come first, then linear, then mesh, and the first match wins: a user preset
// that shares a built-in's name is not reached here. False means that no source had the name.
bool UserPresets::applyPresetNamed(styling::PreviewViewModel& model, const QString& name,
                                   const platform::SettingsStore& store) {
    if (applyBuiltInPresetNamed(model, name)) {
        return true;
    }
    for (const LinearPreset& preset : storedLinear(store)) {
        if (preset.name == name) {
            applyLinearPreset(model, preset);
            return true;
        }
    }
    for (const MeshPreset& preset : storedMesh(store)) {
        if (preset.name == name) {
            applyUserMeshPreset(model, preset);
            return true;
        }
    }
    return false;
}

bool UserPresets::hasPresetNamed(const QString& name, const platform::SettingsStore& store) {
    const auto named = [&](const auto& p) { return p.name == name; };
    // The || stops at the first hit, so the mesh presets are decoded only when the other two
    // sources lack the name.
    return isBuiltInPresetName(name) || std::ranges::any_of(storedLinear(store), named) ||
           std::ranges::any_of(storedMesh(store), named);
}

}  // namespace tavelo::styling
