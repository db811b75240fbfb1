#pragma once

#include <optional>

#include <QJsonObject>
#include <QPointF>
#include <QSize>
#include <QSizeF>

#include "styling/model/CanvasAlignment.h"

namespace tavelo::styling {

class StyleModel;

// What a saved preset keeps of the canvas besides its colours: the grain, the canvas's shape, the
// screenshot's place in it and a fixed output size. Presets saved before these existed have none,
// and applying them leaves the canvas as it is.
struct CanvasLook {
    double noise = 0;
    QSizeF aspect;  // empty for Auto
    CanvasAlignment alignment = CanvasAlignment::center;
    QPointF offset;
    QSize outputSize;  // empty for the canvas's own

    static CanvasLook of(const StyleModel& model);
    void applyTo(StyleModel& model) const;

    // The stored form: {"noise", "align", "offset": [x, y]} with "aspect": [w, h] and
    // "size": [w, h] only when set. Absent when `object` is not such an object; a value out of
    // range counts as damage too, since applying it would break the canvas.
    QJsonObject toJson() const;
    static std::optional<CanvasLook> fromJson(const QJsonValue& value);

    friend bool operator==(const CanvasLook&, const CanvasLook&) = default;
};

}  // namespace tavelo::styling
