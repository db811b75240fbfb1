#include "styling/annotations/AnnotationCodec.h"

#include <array>
#include <cmath>
#include <utility>

#include "styling/model/JsonValues.h"

namespace tavelo::styling {

namespace {

using Kind = Annotation::Kind;

constexpr std::array<std::pair<Kind, const char*>, 11> kKindNames{{
    {Kind::arrow, "arrow"},
    {Kind::line, "line"},
    {Kind::rectangle, "rectangle"},
    {Kind::ellipse, "ellipse"},
    {Kind::pen, "pen"},
    {Kind::highlighter, "highlighter"},
    {Kind::text, "text"},
    {Kind::step, "step"},
    {Kind::pixelate, "pixelate"},
    {Kind::blur, "blur"},
    {Kind::redact, "redact"},
}};

// Longer strokes than this are not something a hand draws; a document holding one is damaged.
constexpr qsizetype kMaxPoints = 1'000'000;
constexpr qsizetype kMaxTextLength = 100'000;

const QStringList& knownKeys() {
    static const QStringList keys{
        "kind",   "start", "end",  "points", "color", "width",  "filled",
        "radius", "text",  "size", "bold",   "pill",  "number",
    };
    return keys;
}

}  // namespace

QString AnnotationCodec::kindName(Kind kind) {
    for (const auto& [k, name] : kKindNames) {
        if (k == kind) {
            return QString::fromLatin1(name);
        }
    }
    return {};
}

std::optional<Kind> AnnotationCodec::kindNamed(const QString& name) {
    for (const auto& [k, n] : kKindNames) {
        if (name == QLatin1String(n)) {
            return k;
        }
    }
    return std::nullopt;
}

QJsonObject AnnotationCodec::encode(const Annotation& a) {
    // Every field, used by the kind or not, so a mark reopens exactly as it was (a shape keeps
    // the text settings it was drawn with, and a later change of its kind would show them).
    QJsonObject o = a.unknownFields;
    o.insert(QStringLiteral("kind"), kindName(a.kind));
    o.insert(QStringLiteral("color"), JsonValues::color(a.color));
    o.insert(QStringLiteral("start"), JsonValues::point(a.start));
    o.insert(QStringLiteral("end"), JsonValues::point(a.end));
    if (!a.points.empty()) {
        QJsonArray points;
        for (const QPointF& p : a.points) {
            points.append(JsonValues::point(p));
        }
        o.insert(QStringLiteral("points"), points);
    }
    o.insert(QStringLiteral("width"), a.width);
    o.insert(QStringLiteral("filled"), a.filled);
    o.insert(QStringLiteral("radius"), a.cornerRadius);
    o.insert(QStringLiteral("text"), a.text);
    o.insert(QStringLiteral("size"), a.fontSize);
    o.insert(QStringLiteral("bold"), a.bold);
    o.insert(QStringLiteral("pill"), a.pill);
    o.insert(QStringLiteral("number"), a.number);
    return o;
}

QJsonArray AnnotationCodec::encode(const std::vector<Annotation>& items) {
    QJsonArray out;
    for (const Annotation& a : items) {
        out.append(encode(a));
    }
    return out;
}

AnnotationCodec::Decoded AnnotationCodec::decode(const QJsonObject& o) {
    auto fail = [](const QString& why) { return Decoded{std::nullopt, why}; };
    const auto kind = kindNamed(o.value(QStringLiteral("kind")).toString());
    if (!kind) {
        return fail(
            QStringLiteral("unknown kind '%1'").arg(o.value(QStringLiteral("kind")).toString()));
    }
    Annotation a;
    a.kind = *kind;
    // Each present field must have its shape; absent ones keep the defaults.
    auto read = [&o](const char* key, auto reader, auto& target) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) {
            return true;
        }
        const auto value = reader(v);
        if (!value) {
            return false;
        }
        target = *value;
        return true;
    };
    const auto point = [](const QJsonValue& v) { return JsonValues::point(v); };
    const auto boolean = [](const QJsonValue& v) { return JsonValues::boolean(v); };
    const auto color = [](const QJsonValue& v) { return JsonValues::color(v); };
    const auto text = [](const QJsonValue& v) -> std::optional<QString> {
        if (!v.isString() || v.toString().size() > kMaxTextLength) {
            return std::nullopt;
        }
        return v.toString();
    };
    const auto whole = [](const QJsonValue& v) -> std::optional<int> {
        const auto n = JsonValues::number(v);
        if (!n || *n != std::floor(*n) || *n < 0 || *n > 1e6) {
            return std::nullopt;
        }
        return int(*n);
    };
    const auto positive = [](const QJsonValue& v) -> std::optional<double> {
        const auto n = JsonValues::number(v);
        if (!n || *n < 0 || *n > 10000) {
            return std::nullopt;
        }
        return n;
    };
    const struct {
        const char* key;
        bool ok;
    } checks[] = {
        {"start", read("start", point, a.start)},
        {"end", read("end", point, a.end)},
        {"color", read("color", color, a.color)},
        {"width", read("width", positive, a.width)},
        {"filled", read("filled", boolean, a.filled)},
        {"radius", read("radius", positive, a.cornerRadius)},
        {"text", read("text", text, a.text)},
        {"size", read("size", positive, a.fontSize)},
        {"bold", read("bold", boolean, a.bold)},
        {"pill", read("pill", boolean, a.pill)},
        {"number", read("number", whole, a.number)},
    };
    for (const auto& check : checks) {
        if (!check.ok) {
            return fail(QStringLiteral("%1 has a value of the wrong kind").arg(check.key));
        }
    }
    const QJsonValue points = o.value(QStringLiteral("points"));
    if (!points.isUndefined()) {
        if (!points.isArray() || points.toArray().size() > kMaxPoints) {
            return fail(QStringLiteral("points is not a list of points"));
        }
        for (const QJsonValue& p : points.toArray()) {
            const auto value = JsonValues::point(p);
            if (!value) {
                return fail(QStringLiteral("points is not a list of points"));
            }
            a.points.push_back(*value);
        }
    }
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!knownKeys().contains(it.key())) {
            a.unknownFields.insert(it.key(), it.value());
        }
    }
    return {a, {}};
}

std::optional<std::vector<Annotation>> AnnotationCodec::decode(const QJsonArray& array,
                                                               QString* error) {
    std::vector<Annotation> items;
    items.reserve(size_t(array.size()));
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (!array[i].isObject()) {
            *error = QStringLiteral("annotation %1 is not an object").arg(i + 1);
            return std::nullopt;
        }
        Decoded d = decode(array[i].toObject());
        if (!d.annotation) {
            *error = QStringLiteral("annotation %1: %2").arg(i + 1).arg(d.error);
            return std::nullopt;
        }
        items.push_back(std::move(*d.annotation));
    }
    return items;
}

}  // namespace tavelo::styling
