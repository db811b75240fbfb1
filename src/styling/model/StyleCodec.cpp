#include "styling/model/StyleCodec.h"

#include <cmath>
#include <utility>

#include <QBuffer>
#include <QJsonArray>

#include "imageio/ImageEncoding.h"
#include "imageio/ImageFile.h"

#include "styling/model/JsonValues.h"
#include "styling/model/StyleModel.h"

namespace tavelo::styling {

namespace {

using Model = StyleModel;
using Field = StyleCodec::Field;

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

// One of a few named values of an enumeration.
template <typename E, std::size_t N>
Field choice(const char* key, E (Model::*get)() const, void (Model::*set)(E),
             const std::pair<E, const char*> (&names)[N]) {
    return {QString::fromLatin1(key),
            [get, &names](const Model& m) {
                for (const auto& [value, name] : names) {
                    if (value == (m.*get)()) {
                        return QJsonValue(QLatin1String(name));
                    }
                }
                return QJsonValue();
            },
            [set, &names](Model& m, const QJsonValue& v) {
                for (const auto& [value, name] : names) {
                    if (v.toString() == QLatin1String(name)) {
                        (m.*set)(value);
                        return true;
                    }
                }
                return false;
            }};
}

Field point(const char* key, QPointF (Model::*get)() const, void (Model::*set)(QPointF)) {
    return {QString::fromLatin1(key),
            [get](const Model& m) { return JsonValues::point((m.*get)()); },
            [set](Model& m, const QJsonValue& v) {
                const auto p = JsonValues::point(v);
                if (p) {
                    (m.*set)(*p);
                }
                return p.has_value();
            }};
}

// A width-to-height shape; [0, 0] for none (Auto).
Field shape(const char* key, QSizeF (Model::*get)() const, void (Model::*set)(QSizeF)) {
    return {QString::fromLatin1(key),
            [get](const Model& m) {
                const QSizeF s = (m.*get)();
                return JsonValues::size(s.isEmpty() ? QSizeF(0, 0) : s);
            },
            [set](Model& m, const QJsonValue& v) {
                const auto s = JsonValues::size(v);
                if (!s || s->width() < 0 || s->height() < 0) {
                    return false;
                }
                (m.*set)(s->isEmpty() ? QSizeF() : *s);
                return true;
            }};
}

// Whole pixels; [0, 0] for none.
Field pixelSize(const char* key, QSize (Model::*get)() const, void (Model::*set)(QSize)) {
    return {
        QString::fromLatin1(key),
        [get](const Model& m) {
            const QSize s = (m.*get)();
            return JsonValues::size(s.isEmpty() ? QSizeF(0, 0) : QSizeF(s));
        },
        [set](Model& m, const QJsonValue& v) {
            const auto s = JsonValues::size(v);
            if (!s || s->width() < 0 || s->height() < 0 || s->width() != std::floor(s->width()) ||
                s->height() != std::floor(s->height()) || s->width() > 1e6 || s->height() > 1e6) {
                return false;
            }
            (m.*set)(s->toSize());
            return true;
        }};
}

// [0, 0, 0, 0] for none.
Field pixelRect(const char* key, QRect (Model::*get)() const, void (Model::*set)(QRect)) {
    return {QString::fromLatin1(key),
            [get](const Model& m) { return JsonValues::rect((m.*get)()); },
            [set](Model& m, const QJsonValue& v) {
                const auto r = JsonValues::rect(v);
                if (r) {
                    (m.*set)(*r);
                }
                return r.has_value();
            }};
}

// A picture as base64 PNG; null for none. Read through the same bounded decoder as any file.
Field picture(const char* key, const QImage& (Model::*get)() const, void (Model::*set)(QImage)) {
    return {QString::fromLatin1(key),
            [get](const Model& m) {
                const QImage& image = (m.*get)();
                QBuffer png;
                png.open(QIODevice::WriteOnly);
                if (image.isNull() || imageio::ImageEncoding::encode(image, {}, png)) {
                    return QJsonValue();
                }
                return QJsonValue(QString::fromLatin1(png.data().toBase64()));
            },
            [set](Model& m, const QJsonValue& v) {
                if (v.isNull()) {
                    (m.*set)(QImage());
                    return true;
                }
                const auto bytes = QByteArray::fromBase64Encoding(
                    v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
                if (!v.isString() || !bytes) {
                    return false;
                }
                const imageio::ImageFile::Loaded image = imageio::ImageFile::decode(*bytes);
                if (image.image.isNull()) {
                    return false;
                }
                (m.*set)(image.image);
                return true;
            }};
}

constexpr std::pair<BackgroundFill, const char*> kFills[] = {
    {BackgroundFill::gradient, "gradient"},
    {BackgroundFill::solid, "solid"},
    {BackgroundFill::image, "image"},
    {BackgroundFill::none, "none"},
};

// A list of values of one kind, each written with `one`.
template <typename T, typename Encode, typename Decode>
Field list(const char* key, const std::vector<T>& (Model::*get)() const,
           void (Model::*set)(std::vector<T>), Encode one, Decode read) {
    return {QString::fromLatin1(key),
            [get, one](const Model& m) {
                QJsonArray out;
                for (const T& item : (m.*get)()) {
                    out.append(one(item));
                }
                return QJsonValue(out);
            },
            [set, read](Model& m, const QJsonValue& v) {
                if (!v.isArray()) {
                    return false;
                }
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
        choice("backgroundFill", &Model::backgroundFill, &Model::setBackgroundFill, kFills),
        color("backgroundColor", &Model::backgroundColor, &Model::setBackgroundColor),
        picture("backgroundImage", &Model::backgroundImage, &Model::setBackgroundImage),
        boolean("backgroundImageFit", &Model::backgroundImageFit, &Model::setBackgroundImageFit),
        number("backgroundImageBlur", &Model::backgroundImageBlur, &Model::setBackgroundImageBlur),
        number("noise", &Model::noise, &Model::setNoise),
        shape("canvasAspect", &Model::canvasAspect, &Model::setCanvasAspect),
        choice("alignment", &Model::alignment, &Model::setAlignment, kCanvasAlignmentNames),
        point("placementOffset", &Model::placementOffset, &Model::setPlacementOffset),
        pixelSize("outputSize", &Model::outputSize, &Model::setOutputSize),
        pixelRect("crop", &Model::crop, &Model::setCrop),
    };
}

}  // namespace

const std::vector<Field>& StyleCodec::fields() {
    static const std::vector<Field> table = makeFields();
    return table;
}

QJsonObject StyleCodec::encode(const StyleModel& model, const QJsonObject& kept) {
    QJsonObject style = kept;
    for (const Field& field : fields()) {
        style.insert(field.key, field.encode(model));
    }
    return style;
}

std::optional<QString> StyleCodec::decode(const QJsonObject& style, StyleModel& model) {
    // Everything goes into a scratch model first; only a wholly good style reaches `model`.
    StyleModel scratch{QImage()};
    for (const Field& field : fields()) {
        const auto value = style.constFind(field.key);
        if (value != style.constEnd() && !field.decode(scratch, *value)) {
            return QStringLiteral("style.%1 has a value of the wrong kind").arg(field.key);
        }
    }
    // Then each value as it was given: the scratch model has no screenshot to keep a crop on.
    for (const Field& field : fields()) {
        const auto value = style.constFind(field.key);
        if (value != style.constEnd()) {
            field.decode(model, *value);
        }
    }
    return std::nullopt;
}

}  // namespace tavelo::styling
