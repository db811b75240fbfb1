#pragma once

#include <optional>

#include <QJsonValue>
#include <QPointF>
#include <QRect>
#include <QSizeF>

#include "styling/presets/Color.h"

namespace tavelo::styling {

// The JSON forms of the value types a document holds. Readers return nothing for a value of the
// wrong shape or a number that is not finite.
class JsonValues {
public:
    static std::optional<double> number(const QJsonValue& v);
    static std::optional<bool> boolean(const QJsonValue& v);

    // "#RRGGBB" or "#AARRGGBB" when that string reads back as the very same colour, otherwise
    // [r, g, b, a] with components in 0…1; both are read.
    static QJsonValue color(const Color& c);
    static std::optional<Color> color(const QJsonValue& v);

    static QJsonValue point(QPointF p);  // [x, y]
    static std::optional<QPointF> point(const QJsonValue& v);
    static QJsonValue size(QSizeF s);  // [w, h]
    static std::optional<QSizeF> size(const QJsonValue& v);
    static QJsonValue rect(const QRect& r);  // [x, y, w, h], whole pixels
    static std::optional<QRect> rect(const QJsonValue& v);
};

}  // namespace tavelo::styling
