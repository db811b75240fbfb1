/*
 * Converts numbers, booleans, colours, points, sizes and rectangles from JSON, and all but the
 * first two to it. A reader returns nullopt for a wrong type, count or range and puts no default
 * in its place, so the caller decides what a bad value means. Arrays are read through numbers(),
 * which passes each item to JsonValues::number(), so its limit holds for them too. The writers
 * check no ranges.
 */
#include "styling/model/JsonValues.h"

#include <algorithm>
#include <cmath>

#include <QJsonArray>

#include "styling/presets/ColorHexCodec.h"

namespace tavelo::styling {

namespace {

// Beyond this no length or position means anything, and a document holding one is damaged.
constexpr double kMaxMagnitude = 1e7;

// The count must match exactly, and one bad item refuses the whole array.
std::optional<std::vector<double>> numbers(const QJsonValue& v, qsizetype count) {
    if (!v.isArray() || v.toArray().size() != count) {
        return std::nullopt;
    }
    std::vector<double> out;
    for (const QJsonValue& item : v.toArray()) {
        const auto n = JsonValues::number(item);
        if (!n) {
            return std::nullopt;
        }
        out.push_back(*n);
    }
    return out;
}

}  // namespace

std::optional<double> JsonValues::number(const QJsonValue& v) {
    if (!v.isDouble() || !std::isfinite(v.toDouble()) || std::abs(v.toDouble()) > kMaxMagnitude) {
        return std::nullopt;
    }
    return v.toDouble();
}

std::optional<bool> JsonValues::boolean(const QJsonValue& v) {
    if (!v.isBool()) {
        return std::nullopt;
    }
    return v.toBool();
}

QJsonValue JsonValues::color(const Color& c) {
    const QString hex = hexString(c);
    // Hex is written only if it reads back as an equal colour; otherwise the four components are
    // stored, so rounding loses nothing.
    if (colorFromHexString(hex) == c) {
        return hex;
    }
    return QJsonArray{c.red, c.green, c.blue, c.alpha};
}

std::optional<Color> JsonValues::color(const QJsonValue& v) {
    if (v.isString()) {
        const QString text = v.toString();
        static const QString digits = QStringLiteral("0123456789abcdefABCDEF");
        const QString body = text.startsWith(u'#') ? text.mid(1) : text;
        // Length and digits are checked before the codec sees the text. The "#" is optional and
        // not counted: "#12345" has five digits and is refused.
        if ((body.size() != 6 && body.size() != 8) ||
            !std::all_of(body.begin(), body.end(), [](QChar ch) { return digits.contains(ch); })) {
            return std::nullopt;
        }
        return colorFromHexString(text);
    }
    const auto n = numbers(v, 4);
    if (!n) {
        return std::nullopt;
    }
    for (double component : *n) {
        // numbers() alone would let 255 through; components run from 0 to 1, both included.
        if (component < 0 || component > 1) {
            return std::nullopt;
        }
    }
    return Color{(*n)[0], (*n)[1], (*n)[2], (*n)[3]};
}

QJsonValue JsonValues::point(QPointF p) {
    return QJsonArray{p.x(), p.y()};
}

std::optional<QPointF> JsonValues::point(const QJsonValue& v) {
    const auto n = numbers(v, 2);
    if (!n) {
        return std::nullopt;
    }
    return QPointF((*n)[0], (*n)[1]);
}

QJsonValue JsonValues::size(QSizeF s) {
    return QJsonArray{s.width(), s.height()};
}

std::optional<QSizeF> JsonValues::size(const QJsonValue& v) {
    const auto n = numbers(v, 2);
    if (!n) {
        return std::nullopt;
    }
    return QSizeF((*n)[0], (*n)[1]);
}

QJsonValue JsonValues::rect(const QRect& r) {
    return QJsonArray{r.x(), r.y(), r.width(), r.height()};
}

std::optional<QRect> JsonValues::rect(const QJsonValue& v) {
    const auto n = numbers(v, 4);
    if (!n) {
        return std::nullopt;
    }
    for (double x : *n) {
        // Whole pixels, within a million either way.
        if (x != std::floor(x) || std::abs(x) > 1e6) {
            return std::nullopt;
        }
    }
    return QRect(int((*n)[0]), int((*n)[1]), int((*n)[2]), int((*n)[3]));
}

}  // namespace tavelo::styling
