/*
 * Converts marks to JSON and back, checking what it reads. Keys, ranges and limits come from
 * AnnotationFields, so a value outside the table is refused with a message instead of being
 * clamped. Decoding starts from a default Annotation, overwrites the fields that are present, then
 * sets aside keys it does not know; encoding starts from those set-aside keys and writes its own
 * over them. The list overloads apply the single-mark ones to each element.
 */
#include "styling/annotations/AnnotationCodec.h"

#include <array>
#include <cmath>
#include <utility>

#include "styling/annotations/AnnotationFields.h"
#include "styling/model/JsonValues.h"

namespace tavelo::styling {

namespace {

using Kind = Annotation::Kind;

// Both directions search this table. A Kind without a row here would be written with an empty
// name, which decode() then rejects, so a new Kind needs a row and a larger array size.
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

using Fields = AnnotationFields;

// What decode() leaves out of unknownFields. A field it reads but that is not listed here would be
// stored twice, and a reloaded mark would no longer compare equal to the one saved.
const QStringList& knownKeys() {
    static const QStringList keys{
        Fields::kindKey,    Fields::startKey,     Fields::endKey,     Fields::pointsKey,
        Fields::colorKey,   Fields::width.key,    Fields::filled.key, Fields::cornerRadius.key,
        Fields::textKey,    Fields::fontSize.key, Fields::bold.key,   Fields::pill.key,
        Fields::number.key,
    };
    return keys;
}

QString wrongKind(QLatin1String key) {
    return QStringLiteral("%1 has a value of the wrong kind").arg(key);
}

// Twelve significant digits keep the largest limit readable: 1000000 rather than the 1e+06 that
// the default six would give.
QString numberText(double value) {
    return QString::number(value, 'g', 12);
}

// A number field: absent keeps the default; present, it must be a number the table admits.
template <typename Target>
std::optional<QString> readNumber(const QJsonObject& o, const Fields::Number& field,
                                  Target& target) {
    const QJsonValue v = o.value(field.key);
    // A JSON null is not undefined, so it goes on to the number check instead of counting as
    // absent.
    if (v.isUndefined()) {
        return std::nullopt;
    }
    const std::optional<double> n = JsonValues::number(v);
    // admits() tests for whole numbers too; testing here first makes a step number of 2.5 a wrong
    // kind rather than a misleading range error.
    if (!n || (field.wholeOnly && *n != std::floor(*n))) {
        return wrongKind(field.key);
    }
    // Both limits are included: a width of 40 passes, while 50 gives "width must be from 1 to 40,
    // not 50".
    if (!field.admits(*n)) {
        return QStringLiteral("%1 must be from %2 to %3, not %4")
            .arg(field.key, numberText(field.minimum), numberText(field.maximum), numberText(*n));
    }
    // Converted after the checks, so the int target only receives whole numbers from 0 to 1000000,
    // and a refused value leaves the default in place.
    target = Target(*n);
    return std::nullopt;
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
    // insert() replaces an existing key, so the mark's own values win over a field of the same
    // name carried in unknownFields.
    o.insert(Fields::kindKey, kindName(a.kind));
    o.insert(Fields::colorKey, JsonValues::color(a.color));
    o.insert(Fields::startKey, JsonValues::point(a.start));
    o.insert(Fields::endKey, JsonValues::point(a.end));
    // An empty path is left out; decode() then leaves points empty, so the mark still comes back
    // the same.
    if (!a.points.empty()) {
        QJsonArray points;
        for (const QPointF& p : a.points) {
            points.append(JsonValues::point(p));
        }
        o.insert(Fields::pointsKey, points);
    }
    o.insert(Fields::width.key, a.width);
    o.insert(Fields::filled.key, a.filled);
    o.insert(Fields::cornerRadius.key, a.cornerRadius);
    o.insert(Fields::textKey, a.text);
    o.insert(Fields::fontSize.key, a.fontSize);
    o.insert(Fields::bold.key, a.bold);
    o.insert(Fields::pill.key, a.pill);
    o.insert(Fields::number.key, a.number);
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
    // The one field that must be present: a missing or non-string kind becomes an empty string,
    // which matches no name.
    const auto kind = kindNamed(o.value(Fields::kindKey).toString());
    if (!kind) {
        return fail(QStringLiteral("unknown kind '%1'").arg(o.value(Fields::kindKey).toString()));
    }
    Annotation a;
    a.kind = *kind;
    // Each present field must have its shape; absent ones keep the defaults.
    auto read = [&o](QLatin1String key, auto reader, auto& target) -> std::optional<QString> {
        const QJsonValue v = o.value(key);
        if (v.isUndefined()) {
            return std::nullopt;
        }
        const auto value = reader(v);
        if (!value) {
            return wrongKind(key);
        }
        target = *value;
        return std::nullopt;
    };
    const auto point = [](const QJsonValue& v) { return JsonValues::point(v); };
    const auto boolean = [](const QJsonValue& v) { return JsonValues::boolean(v); };
    const auto color = [](const QJsonValue& v) { return JsonValues::color(v); };
    const auto text = [](const QJsonValue& v) -> std::optional<QString> {
        // The length counts UTF-16 units, and a text of exactly the maximum still passes.
        if (!v.isString() || v.toString().size() > Fields::maxTextLength) {
            return std::nullopt;
        }
        return v.toString();
    };
    // Every read runs, in this order, even after one has failed; the loop below reports the first
    // problem and the partly filled mark is dropped.
    const std::optional<QString> problems[] = {
        read(Fields::startKey, point, a.start),
        read(Fields::endKey, point, a.end),
        read(Fields::colorKey, color, a.color),
        readNumber(o, Fields::width, a.width),
        read(Fields::filled.key, boolean, a.filled),
        readNumber(o, Fields::cornerRadius, a.cornerRadius),
        read(Fields::textKey, text, a.text),
        readNumber(o, Fields::fontSize, a.fontSize),
        read(Fields::bold.key, boolean, a.bold),
        read(Fields::pill.key, boolean, a.pill),
        readNumber(o, Fields::number, a.number),
    };
    for (const std::optional<QString>& problem : problems) {
        if (problem) {
            return fail(*problem);
        }
    }
    const QJsonValue points = o.value(Fields::pointsKey);
    if (!points.isUndefined()) {
        // The count is checked before any point is converted, so an oversized list is refused
        // without filling the vector.
        if (!points.isArray() || points.toArray().size() > Fields::maxPoints) {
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

// On failure `error` is written without a null check, so callers must pass a valid pointer; on
// success it is left untouched. An empty array gives an empty list, not nullopt. Positions in
// messages count from 1: a bad width in array[2] is reported as "annotation 3: ...".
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
