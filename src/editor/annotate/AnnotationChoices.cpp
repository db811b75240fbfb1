/*
 * Loads and saves the annotation style as one compact JSON object, and stamps that style onto new
 * marks. Loading starts from the defaults and replaces each field separately, so one bad entry
 * does not cost the others. Both directions take their keys from the same Fields table, which
 * keeps what is saved readable on the next load.
 */
#include "editor/annotate/AnnotationChoices.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "platform/files/SettingsKeys.h"
#include "platform/files/SettingsStore.h"
#include "styling/model/JsonValues.h"

namespace tavelo::editor {

using styling::JsonValues;

AnnotationChoices AnnotationChoices::load(const platform::SettingsStore& store) {
    AnnotationChoices c;
    const auto bytes = store.data(platform::settings::annotationStyle);
    if (!bytes) {
        return c;
    }
    // Bytes that do not parse, or that hold something other than an object, give an empty object
    // here, and each lookup then falls back.
    const QJsonObject o = QJsonDocument::fromJson(*bytes).object();
    auto number = [&o](const Fields::Number& field, double fallback) {
        const std::optional<double> v = JsonValues::number(o.value(field.key));
        // An out-of-range number is dropped for the default, not clamped to the nearest bound.
        return v && field.admits(*v) ? *v : fallback;
    };
    auto flag = [&o](const Fields::Flag& field, bool fallback) {
        return JsonValues::boolean(o.value(field.key)).value_or(fallback);
    };
    c.color = JsonValues::color(o.value(Fields::colorKey)).value_or(c.color);
    c.width = number(Fields::width, c.width);
    c.filled = flag(Fields::filled, c.filled);
    c.cornerRadius = number(Fields::cornerRadius, c.cornerRadius);
    c.fontSize = number(Fields::fontSize, c.fontSize);
    c.bold = flag(Fields::bold, c.bold);
    c.pill = flag(Fields::pill, c.pill);
    return c;
}

void AnnotationChoices::save(platform::SettingsStore& store) const {
    const QJsonObject o{
        {Fields::colorKey, JsonValues::color(color)},
        {Fields::width.key, width},
        {Fields::filled.key, filled},
        {Fields::cornerRadius.key, cornerRadius},
        {Fields::fontSize.key, fontSize},
        {Fields::bold.key, bold},
        {Fields::pill.key, pill},
    };
    store.setData(platform::settings::annotationStyle,
                  QJsonDocument(o).toJson(QJsonDocument::Compact));
}

styling::Annotation AnnotationChoices::make(styling::Annotation::Kind kind) const {
    styling::Annotation a;
    a.kind = kind;
    a.color = color;
    a.width = width;
    a.filled = filled;
    a.cornerRadius = cornerRadius;
    a.fontSize = fontSize;
    a.bold = bold;
    a.pill = pill;
    // A redaction box starts opaque black whatever colour is chosen; the choice itself stays for
    // the next mark.
    if (kind == styling::Annotation::Kind::redact) {
        a.color = styling::Color{0, 0, 0, 1};
    }
    return a;
}

}  // namespace tavelo::editor
