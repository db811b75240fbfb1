/*
 * Stores lists of presets as compact JSON arrays and reads them back, with colours as hex strings
 * and the canvas as an optional nested object. Decoding is strict about a preset's own fields: one
 * bad entry refuses the whole list, so a caller never gets part of it. The canvas is the exception
 * and is simply dropped when it cannot be read.
 */
#include "styling/presets/PresetCodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "styling/presets/ColorHexCodec.h"

namespace tavelo::styling {

namespace {

QByteArray compact(const QJsonArray& array) {
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QJsonArray> arrayIn(QByteArrayView data) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data.toByteArray(), &error);
    // Valid JSON with an object at the top is refused too. An empty array passes and decodes to an
    // empty list, which callers can tell from the nullopt of damaged data.
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        return std::nullopt;
    }
    return document.array();
}

std::optional<QString> stringIn(const QJsonObject& object, const char* key) {
    // A missing key gives an undefined value, which is not a string, so absent and wrongly typed
    // fields are refused alike.
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString()) {
        return std::nullopt;
    }
    return value.toString();
}

std::optional<styling::Color> colorIn(const QJsonObject& object, const char* key) {
    const auto text = stringIn(object, key);
    if (!text) {
        return std::nullopt;
    }
    // Only the JSON type can fail here. A string that is no colour still reads as one, opaque
    // black for most lengths, and does not refuse the list.
    return colorFromHexString(*text);
}

// A damaged canvas part costs only itself: the colours still apply, the canvas stays as it is.
std::optional<CanvasLook> canvasIn(const QJsonObject& object) {
    // Without the key, fromJson() gets an undefined value and returns nullopt, so a preset stored
    // without a canvas and one with a damaged canvas decode the same.
    return CanvasLook::fromJson(object.value(QLatin1String("canvas")));
}

}  // namespace

QByteArray encodeLinearPresets(const std::vector<LinearPreset>& presets) {
    QJsonArray array;
    for (const LinearPreset& p : presets) {
        // Colours lose precision here: a component of 0.5 is stored as 7F and returns as 127/255,
        // about 0.498. Since colours compare exactly, a decoded preset may differ from the one
        // that was encoded.
        QJsonObject o{{"name", p.name},
                      {"start", hexString(p.start)},
                      {"end", hexString(p.end)},
                      {"accent", hexString(p.accent)}};
        // The key is written only when there is a canvas, so its absence brings back an empty
        // optional.
        if (p.canvas) {
            o.insert("canvas", p.canvas->toJson());
        }
        array.append(o);
    }
    return compact(array);
}

QByteArray encodeMeshPresets(const std::vector<MeshPreset>& presets) {
    QJsonArray array;
    for (const MeshPreset& p : presets) {
        QJsonArray colors;
        for (const styling::Color& c : p.colors) {
            colors.append(hexString(c));
        }
        QJsonObject o{{"name", p.name}, {"colors", colors}, {"accent", hexString(p.accent)}};
        if (p.canvas) {
            o.insert("canvas", p.canvas->toJson());
        }
        array.append(o);
    }
    return compact(array);
}

std::optional<std::vector<LinearPreset>> decodeLinearPresets(QByteArrayView data) {
    const auto array = arrayIn(data);
    if (!array) {
        return std::nullopt;
    }
    std::vector<LinearPreset> presets;
    for (const QJsonValue& value : *array) {
        // toObject() gives an empty object for any other value, so the lookups below are harmless
        // and the single test after them can refuse everything at once.
        const QJsonObject o = value.toObject();
        const auto name = stringIn(o, "name");
        const auto start = colorIn(o, "start");
        const auto end = colorIn(o, "end");
        const auto accent = colorIn(o, "accent");
        if (!value.isObject() || !name || !start || !end || !accent) {
            return std::nullopt;
        }
        presets.push_back({*name, *start, *end, *accent, canvasIn(o)});
    }
    return presets;
}

std::optional<std::vector<MeshPreset>> decodeMeshPresets(QByteArrayView data) {
    const auto array = arrayIn(data);
    if (!array) {
        return std::nullopt;
    }
    std::vector<MeshPreset> presets;
    for (const QJsonValue& value : *array) {
        const QJsonObject o = value.toObject();
        const auto name = stringIn(o, "name");
        const auto accent = colorIn(o, "accent");
        const QJsonValue colorsValue = o.value(QLatin1String("colors"));
        if (!value.isObject() || !name || !accent || !colorsValue.isArray()) {
            return std::nullopt;
        }
        // The colours start empty and are added below in stored order, which is their place in the
        // mesh.
        MeshPreset preset{*name, {}, *accent, canvasIn(o)};
        for (const QJsonValue& c : colorsValue.toArray()) {
            // One element that is not a string refuses the whole list, as a missing field does;
            // skipping it would shift the later colours to other places in the mesh.
            if (!c.isString()) {
                return std::nullopt;
            }
            preset.colors.push_back(colorFromHexString(c.toString()));
        }
        presets.push_back(std::move(preset));
    }
    return presets;
}

}  // namespace tavelo::styling
