#pragma once

#include <optional>

#include <QAbstractButton>
#include <QImage>

#include "styling/Styling.h"

class QMenu;

namespace tavelo::styling {
class StyleModel;
}

namespace tavelo::editor {

// One 36 × 36 preset button: a rounded square filled with the preset's linear or mesh gradient
// (the mesh drawn by the renderer's own kernel), outlined 3 points wide while the preset is the
// selected one. A user's swatch has a context menu with "Delete".
class PresetSwatch : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int side = 36;
    static constexpr double cornerRadius = 8;
    static constexpr double outlineWidth = 3;

    PresetSwatch(const styling::StyleModel& model, styling::LinearPreset preset,
                 styling::PresetOrigin origin, QWidget* parent = nullptr);
    PresetSwatch(const styling::StyleModel& model, styling::MeshPreset preset,
                 styling::PresetOrigin origin, QWidget* parent = nullptr);

    styling::PresetOrigin origin() const { return origin_; }
    const std::optional<styling::LinearPreset>& linearPreset() const { return linear_; }
    const std::optional<styling::MeshPreset>& meshPreset() const { return mesh_; }

    bool isSelected() const;
    // The outline's colour: the model's tint for a linear swatch, the preset's own accent for a
    // mesh swatch; transparent while not selected.
    QColor outlineColor() const;
    // Null for a built-in swatch.
    QMenu* contextMenu() const { return menu_; }

    // The swatch's fill at the given scale, before the outline.
    QImage fill(qreal devicePixelRatio) const;

    // The 36-point square plus half the outline on each side.
    QSize sizeHint() const override {
        const int room = static_cast<int>(outlineWidth);
        return {side + room, side + room};
    }

signals:
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setUp();

    const styling::StyleModel& model_;
    std::optional<styling::LinearPreset> linear_;
    std::optional<styling::MeshPreset> mesh_;
    styling::PresetOrigin origin_;
    QMenu* menu_ = nullptr;
    mutable QImage fillCache_;
};

}  // namespace tavelo::editor
