#include "styling/model/StyleCodec.h"

#include "styling/model/StyleModel.h"
#include "styling/model/StyleProperties.h"

namespace tavelo::styling {

QJsonObject StyleCodec::encode(const StyleModel& model, const QJsonObject& kept) {
    QJsonObject style = kept;
    for (const StyleProperty& p : StyleProperties::all()) {
        if (p.stored()) {
            style.insert(p.key, p.encode(model));
        }
    }
    return style;
}

std::optional<QString> StyleCodec::decode(const QJsonObject& style, StyleModel& model) {
    // Everything goes into a scratch model first; only a wholly good style reaches `model`.
    StyleModel scratch{QImage()};
    for (const StyleProperty& p : StyleProperties::all()) {
        const auto value = p.stored() ? style.constFind(p.key) : style.constEnd();
        if (value != style.constEnd() && !p.decode(scratch, *value)) {
            return QStringLiteral("invalid value for style.%1: expected %2").arg(p.key, p.expected);
        }
    }
    // Then each value as it was given: the scratch model has no screenshot to keep a crop on.
    for (const StyleProperty& p : StyleProperties::all()) {
        const auto value = p.stored() ? style.constFind(p.key) : style.constEnd();
        if (value != style.constEnd()) {
            p.decode(model, *value);
        }
    }
    return std::nullopt;
}

}  // namespace tavelo::styling
