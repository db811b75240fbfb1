/*
 * Carries the canvas settings of a style between a live model, a plain value and JSON. A look is
 * captured from a model by of(), stored through toJson(), rebuilt by fromJson() and written back
 * by applyTo(). Reading is all or nothing: one value of the wrong form or out of range refuses the
 * whole object, so a half-filled look never reaches a model.
 */
#include "styling/presets/CanvasLook.h"

#include <cmath>
#include <utility>

#include "styling/model/JsonValues.h"
#include "styling/model/StyleModel.h"

namespace tavelo::styling {

namespace {

// The largest side or offset a preset may carry, as the command line allows.
constexpr double kMaxLength = 20000;

// Two numbers, each within kMaxLength.
std::optional<QPointF> pairIn(const QJsonValue& value) {
    const auto p = JsonValues::point(value);
    if (!p || std::abs(p->x()) > kMaxLength || std::abs(p->y()) > kMaxLength) {
        return std::nullopt;
    }
    return p;
}

}  // namespace

CanvasLook CanvasLook::of(const StyleModel& model) {
    return {model.noise(), model.canvasAspect(), model.alignment(), model.placementOffset(),
            model.outputSize()};
}

// Empty shapes and sizes are handed on too, not skipped, so the look replaces all five settings
// instead of merging with the model's.
void CanvasLook::applyTo(StyleModel& model) const {
    model.setNoise(noise);
    model.setCanvasAspect(aspect);
    model.setAlignment(alignment);
    model.setPlacementOffset(offset);
    model.setOutputSize(outputSize);
}

QJsonObject CanvasLook::toJson() const {
    QJsonObject o{{"noise", noise},
                  {"offset", JsonValues::point(offset)},
                  {"align", QLatin1String(nameOf(alignment))}};
    // A key left out reads back as the default empty size, while a stored [0, 0] would make
    // fromJson() refuse the whole object.
    if (!aspect.isEmpty()) {
        o.insert("aspect", JsonValues::size(aspect));
    }
    if (!outputSize.isEmpty()) {
        o.insert("size", JsonValues::size(QSizeF(outputSize)));
    }
    return o;
}

std::optional<CanvasLook> CanvasLook::fromJson(const QJsonValue& value) {
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    CanvasLook look;
    const QJsonValue noise = o.value("noise");
    look.noise = noise.toDouble(-1);
    // The range test is written as a negation so that NaN, which fails both comparisons, is
    // refused as well.
    if (!noise.isDouble() || !(look.noise >= 0 && look.noise <= 1)) {
        return std::nullopt;
    }
    const auto alignment = canvasAlignmentNamed(o.value("align").toString());
    const auto offset = pairIn(o.value("offset"));
    if (!alignment || !offset) {
        return std::nullopt;
    }
    look.alignment = *alignment;
    look.offset = *offset;
    if (o.contains("aspect")) {
        // pairIn() bounds only the magnitude, since offsets may be negative, so the sign is
        // checked here.
        const auto aspect = pairIn(o.value("aspect"));
        if (!aspect || aspect->x() <= 0 || aspect->y() <= 0) {
            return std::nullopt;
        }
        look.aspect = QSizeF(aspect->x(), aspect->y());
    }
    if (o.contains("size")) {
        const auto size = pairIn(o.value("size"));
        // Whole pixels only: [1920, 1080] passes, [1920.5, 1080] and [0, 1080] do not. With both
        // sides already within kMaxLength, the casts to int cannot overflow.
        if (!size || size->x() < 1 || size->y() < 1 || size->x() != std::floor(size->x()) ||
            size->y() != std::floor(size->y())) {
            return std::nullopt;
        }
        look.outputSize = QSize(int(size->x()), int(size->y()));
    }
    return look;
}

}  // namespace tavelo::styling
