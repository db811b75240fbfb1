/*
 * Carries the canvas settings of a preset between the view model and JSON. CanvasLook::of takes
 * them from a model and applyTo sets them on one, while toJson and fromJson convert the same
 * values to and from an object. Reading is all or nothing: one missing required key or bad value
 * rejects the whole look, so no half-read preset reaches a model.
 */
#include "styling/CanvasLook.h"

#include <cmath>
#include <utility>

#include <QJsonArray>

#include "styling/PreviewViewModel.h"

namespace tavelo::styling {

namespace {

// Writing and reading share this table, so a new alignment needs an entry here; without one,
// toJson leaves out "align" and fromJson then refuses the object.
constexpr std::pair<CanvasAlignment, const char*> kAlignmentNames[] = {
    {CanvasAlignment::center, "center"}, {CanvasAlignment::top, "top"},
    {CanvasAlignment::bottom, "bottom"}, {CanvasAlignment::left, "left"},
    {CanvasAlignment::right, "right"},
};

// The largest side or offset a preset may carry, as the command line allows.
constexpr double kMaxLength = 20000;

// Takes exactly two finite numbers, each within ±kMaxLength; callers add their own sign and
// whole-number checks.
std::optional<QPointF> pairIn(const QJsonValue& value) {
    const QJsonArray a = value.toArray();
    if (!value.isArray() || a.size() != 2 || !a[0].isDouble() || !a[1].isDouble()) {
        return std::nullopt;
    }
    const QPointF p(a[0].toDouble(), a[1].toDouble());
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || std::abs(p.x()) > kMaxLength ||
        std::abs(p.y()) > kMaxLength) {
        return std::nullopt;
    }
    return p;
}

}  // namespace

CanvasLook CanvasLook::of(const PreviewViewModel& model) {
    return {model.noise(), model.canvasAspect(), model.alignment(), model.placementOffset(),
            model.outputSize()};
}

void CanvasLook::applyTo(PreviewViewModel& model) const {
    model.setNoise(noise);
    model.setCanvasAspect(aspect);
    model.setAlignment(alignment);
    model.setPlacementOffset(offset);
    model.setOutputSize(outputSize);
}

// An empty aspect or output size is left out rather than written as zeros, which fromJson would
// reject.
QJsonObject CanvasLook::toJson() const {
    QJsonObject o{{"noise", noise}, {"offset", QJsonArray{offset.x(), offset.y()}}};
    for (const auto& [value, name] : kAlignmentNames) {
        if (value == alignment) {
            o.insert("align", QLatin1String(name));
        }
    }
    if (!aspect.isEmpty()) {
        o.insert("aspect", QJsonArray{aspect.width(), aspect.height()});
    }
    if (!outputSize.isEmpty()) {
        o.insert("size", QJsonArray{outputSize.width(), outputSize.height()});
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
    // The -1 default lies outside the accepted range, and the negated test below also turns away
    // NaN.
    look.noise = noise.toDouble(-1);
    if (!noise.isDouble() || !(look.noise >= 0 && look.noise <= 1)) {
        return std::nullopt;
    }
    // A missing or non-string "align" reads as an empty string, which matches no name and so fails
    // below.
    bool named = false;
    for (const auto& [alignment, name] : kAlignmentNames) {
        if (o.value("align").toString() == QLatin1String(name)) {
            look.alignment = alignment;
            named = true;
        }
    }
    const auto offset = pairIn(o.value("offset"));
    if (!named || !offset) {
        return std::nullopt;
    }
    look.offset = *offset;
    if (o.contains("aspect")) {
        const auto aspect = pairIn(o.value("aspect"));
        if (!aspect || aspect->x() <= 0 || aspect->y() <= 0) {
            return std::nullopt;
        }
        look.aspect = QSizeF(aspect->x(), aspect->y());
    }
    // Sizes must be whole pixels: [1920, 1080] passes, [1920.5, 1080] rejects the look. The limit
    // in pairIn keeps the int casts in range.
    if (o.contains("size")) {
        const auto size = pairIn(o.value("size"));
        if (!size || size->x() < 1 || size->y() < 1 || size->x() != std::floor(size->x()) ||
            size->y() != std::floor(size->y())) {
            return std::nullopt;
        }
        look.outputSize = QSize(int(size->x()), int(size->y()));
    }
    return look;
}

}  // namespace tavelo::styling
