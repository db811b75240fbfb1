#include "editor/annotate/AnnotationChoices.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "platform/files/SettingsStore.h"
#include "styling/model/JsonValues.h"

namespace tavelo::editor {

using styling::JsonValues;

AnnotationChoices AnnotationChoices::load(const platform::SettingsStore& store) {
    AnnotationChoices c;
    const auto bytes = store.data(QString::fromLatin1(settingsKey));
    if (!bytes) {
        return c;
    }
    const QJsonObject o = QJsonDocument::fromJson(*bytes).object();
    auto within = [](std::optional<double> v, double lo, double hi, double fallback) {
        return v && *v >= lo && *v <= hi ? *v : fallback;
    };
    c.color = JsonValues::color(o.value("color")).value_or(c.color);
    c.width = within(JsonValues::number(o.value("width")), 1, 100, c.width);
    c.filled = JsonValues::boolean(o.value("filled")).value_or(c.filled);
    c.cornerRadius = within(JsonValues::number(o.value("radius")), 0, 500, c.cornerRadius);
    c.fontSize = within(JsonValues::number(o.value("size")), 4, 500, c.fontSize);
    c.bold = JsonValues::boolean(o.value("bold")).value_or(c.bold);
    c.pill = JsonValues::boolean(o.value("pill")).value_or(c.pill);
    return c;
}

void AnnotationChoices::save(platform::SettingsStore& store) const {
    const QJsonObject o{
        {"color", JsonValues::color(color)},
        {"width", width},
        {"filled", filled},
        {"radius", cornerRadius},
        {"size", fontSize},
        {"bold", bold},
        {"pill", pill},
    };
    store.setData(QString::fromLatin1(settingsKey),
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
    if (kind == styling::Annotation::Kind::redact) {
        a.color = styling::Color{0, 0, 0, 1};
    }
    return a;
}

}  // namespace tavelo::editor
