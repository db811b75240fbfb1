/*
 * Translates a PreviewViewModel's style to a JSON object and back through one table, so both
 * directions share the same keys. Each row holds a key, an encoder that calls the model's getter,
 * and a decoder that parses a value, calls the setter if that worked and returns whether it did.
 * encode() runs down the table writing values; decode() runs down it twice, first against a
 * scratch model to check the style and then to carry the values over. An error comes back as text,
 * and an empty optional means success.
 */
#include "styling/StyleCodec.h"

#include <QJsonArray>

#include "styling/JsonValues.h"
#include "styling/PreviewViewModel.h"

namespace tavelo::styling {

namespace {

using Model = PreviewViewModel;
using Field = StyleCodec::Field;

// The setter runs only after a successful parse, so a false result means the model was not touched
// and no signal was sent. boolean(), color() and size() keep the same contract.
Field number(const char* key, double (Model::*get)() const, void (Model::*set)(double)) {
    return {QString::fromLatin1(key), [get](const Model& m) { return QJsonValue((m.*get)()); },
            [set](Model& m, const QJsonValue& v) {
                const auto n = JsonValues::number(v);
                if (n) {
                    (m.*set)(*n);
                }
                return n.has_value();
            }};
}

Field boolean(const char* key, bool (Model::*get)() const, void (Model::*set)(bool)) {
    return {QString::fromLatin1(key), [get](const Model& m) { return QJsonValue((m.*get)()); },
            [set](Model& m, const QJsonValue& v) {
                const auto b = JsonValues::boolean(v);
                if (b) {
                    (m.*set)(*b);
                }
                return b.has_value();
            }};
}

// JsonValues::color is overloaded: given a Color it writes JSON, given a JSON value it returns an
// optional Color.
Field color(const char* key, Color (Model::*get)() const, void (Model::*set)(Color)) {
    return {QString::fromLatin1(key),
            [get](const Model& m) { return JsonValues::color((m.*get)()); },
            [set](Model& m, const QJsonValue& v) {
                const auto c = JsonValues::color(v);
                if (c) {
                    (m.*set)(*c);
                }
                return c.has_value();
            }};
}

Field size(const char* key, QSizeF (Model::*get)() const, void (Model::*set)(QSizeF)) {
    return {QString::fromLatin1(key),
            [get](const Model& m) { return JsonValues::size((m.*get)()); },
            [set](Model& m, const QJsonValue& v) {
                const auto s = JsonValues::size(v);
                if (s) {
                    (m.*set)(*s);
                }
                return s.has_value();
            }};
}

// A list of values of one kind, each written with `one`.
template <typename T, typename Encode, typename Decode>
Field list(const char* key, const std::vector<T>& (Model::*get)() const,
           void (Model::*set)(std::vector<T>), Encode one, Decode read) {
    // The converters are captured by value because the field outlives the lambdas in makeFields()
    // that they come from.
    return {QString::fromLatin1(key),
            [get, one](const Model& m) {
                QJsonArray out;
                for (const T& item : (m.*get)()) {
                    out.append(one(item));
                }
                return QJsonValue(out);
            },
            [set, read](Model& m, const QJsonValue& v) {
                // toArray() returns an empty array for any other kind of value, so without this
                // test a wrong kind would clear the list and count as success.
                if (!v.isArray()) {
                    return false;
                }
                // Items are gathered before the setter is called: if the third of three colours is
                // bad, the list in the model stays as it was. An empty array is valid and empties
                // the list.
                std::vector<T> items;
                for (const QJsonValue& item : v.toArray()) {
                    const std::optional<T> value = read(item);
                    if (!value) {
                        return false;
                    }
                    items.push_back(*value);
                }
                (m.*set)(std::move(items));
                return true;
            }};
}

// The lambdas each settle on one overload, which a bare function name passed to a template could
// not do. Row order is the order in which setters run and errors are found. A property without a
// row, such as the crop, is neither written nor read.
std::vector<Field> makeFields() {
    const auto encodeColor = [](const Color& c) { return JsonValues::color(c); };
    const auto readColor = [](const QJsonValue& v) { return JsonValues::color(v); };
    const auto encodeRect = [](const QRect& r) { return JsonValues::rect(r); };
    const auto readRect = [](const QJsonValue& v) { return JsonValues::rect(v); };
    return {
        color("startColor", &Model::startColor, &Model::setStartColor),
        color("endColor", &Model::endColor, &Model::setEndColor),
        number("gradientAngle", &Model::gradientAngle, &Model::setGradientAngle),
        number("padding", &Model::padding, &Model::setPadding),
        number("verticalPadding", &Model::verticalPadding, &Model::setVerticalPadding),
        number("cornerRadius", &Model::cornerRadius, &Model::setCornerRadius),
        number("shadowBlur", &Model::shadowBlur, &Model::setShadowBlur),
        size("shadowOffset", &Model::shadowOffset, &Model::setShadowOffset),
        color("tintColor", &Model::tintColor, &Model::setTintColor),
        boolean("useBlurredBackground", &Model::useBlurredBackground,
                &Model::setUseBlurredBackground),
        number("blurRadius", &Model::blurRadius, &Model::setBlurRadius),
        number("insetWidth", &Model::insetWidth, &Model::setInsetWidth),
        color("insetColor", &Model::insetColor, &Model::setInsetColor),
        boolean("useInset", &Model::useInset, &Model::setUseInset),
        boolean("useMeshGradient", &Model::useMeshGradient, &Model::setUseMeshGradient),
        list("meshGradientColors", &Model::meshGradientColors, &Model::setMeshGradientColors,
             encodeColor, readColor),
        list("redactionBoxes", &Model::redactionBoxes, &Model::setRedactionBoxes, encodeRect,
             readRect),
        color("redactionColor", &Model::redactionColor, &Model::setRedactionColor),
    };
}

}  // namespace

// Built on first use and kept until the program ends, so the reference stays valid.
const std::vector<Field>& StyleCodec::fields() {
    static const std::vector<Field> table = makeFields();
    return table;
}

QJsonObject StyleCodec::encode(const PreviewViewModel& model, const QJsonObject& kept) {
    // Starting from `kept` preserves keys the table does not know. If it holds padding 10 and an
    // unknown key, and the model's padding is 20, the result has padding 20 and the unknown key
    // unchanged.
    QJsonObject style = kept;
    for (const Field& field : fields()) {
        style.insert(field.key, field.encode(model));
    }
    return style;
}

std::optional<QString> StyleCodec::decode(const QJsonObject& style, PreviewViewModel& model) {
    // Everything goes into a scratch model first; only a wholly good style reaches `model`.
    PreviewViewModel scratch{QImage()};
    for (const Field& field : fields()) {
        // A missing key is no error. The first bad value in table order ends the check, with a
        // message such as "style.padding has a value of the wrong kind".
        const auto value = style.constFind(field.key);
        if (value != style.constEnd() && !field.decode(scratch, *value)) {
            return QStringLiteral("style.%1 has a value of the wrong kind").arg(field.key);
        }
    }
    // Absent keys are skipped because the scratch model holds only its defaults for them, which
    // would overwrite the caller's values. The result of this second decoding is not looked at, so
    // each row's decoder must accept what its own encoder writes.
    for (const Field& field : fields()) {
        if (style.contains(field.key)) {
            field.decode(model, field.encode(scratch));
        }
    }
    return std::nullopt;
}

}  // namespace tavelo::styling
