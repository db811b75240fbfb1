/*
 * Builds one table with a row for each style property, joining the model's typed getter and setter
 * to a JSON key and, for many rows, a command-line option. Values enter as JSON: option text is
 * first parsed into the JSON value a document would hold, and the row's reader then checks it and
 * calls the setter, so limits are mostly enforced in one place. Small factories, one per kind of
 * value, produce the rows. The table is built on first use and not changed afterwards, which lets
 * the lookups hand out references and pointers into it.
 */
#include "styling/model/StyleProperties.h"

#include <cmath>
#include <map>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include <QBuffer>
#include <QJsonArray>
#include <QStringList>

#include "imageio/ImageEncoding.h"
#include "imageio/ImageFile.h"
#include "raster/DropShadow.h"
#include "styling/model/BackgroundFill.h"
#include "styling/model/CanvasAlignment.h"
#include "styling/model/JsonValues.h"
#include "styling/presets/ColorHexCodec.h"

namespace tavelo::styling {

namespace {

using Model = StyleModel;
using P = StyleModel::Property;
using Option = StyleProperty::Option;

constexpr double kMaxLength = StyleProperties::kMaxLength;
// The drop shadow's blur is twice the standard deviation its kernel takes.
constexpr double kMaxShadowBlur = 2 * raster::kMaxShadowSigma;

// What the command line shows of an option; its parsing follows from the row's kind.
struct OptionText {
    const char* name;
    // Empty for a switch that takes no value, as with --mesh.
    const char* valueName;
    // Decoded as UTF-8, unlike the two names above, which are read as Latin-1.
    const char* help;
    // Command-line values are this many times the stored ones (percent for a fraction).
    double scale = 1;
};

QString range(double min, double max) {
    return QStringLiteral("%1 to %2").arg(min).arg(max);
}

std::optional<double> numberText(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional(v) : std::nullopt;
}

// "A<sep>B" as two numbers.
std::optional<std::pair<double, double>> pairText(const QString& text, QChar separator) {
    // split keeps empty parts, so "3," gives two parts and fails on the second number, while
    // "1,2,3" gives three and fails on the count.
    const QStringList parts = text.split(separator);
    if (parts.size() != 2) {
        return std::nullopt;
    }
    const auto a = numberText(parts[0]);
    const auto b = numberText(parts[1]);
    return a && b ? std::optional(std::pair(*a, *b)) : std::nullopt;
}

// A row from its typed accessors: `read` turns a JSON value into a value the renderer can draw,
// `write` a value into JSON.
template <typename T, typename Get, typename Set, typename Read, typename Write>
StyleProperty row(P property, const char* key, QString expected, Get get, Set set, Read read,
                  Write write) {
    // The values are positional: first the function that turns the model's value into JSON, then
    // the one that applies JSON to the model, and last the option, which the factories below fill
    // in afterwards. The accessors and converters are captured by value because the row outlives
    // this call.
    return {property,
            QString::fromLatin1(key),
            std::move(expected),
            [get, write](const Model& m) { return write((m.*get)()); },
            [set, read](Model& m, const QJsonValue& v) {
                // A value the reader refuses never reaches the setter, so the model stays as it
                // was and no observer is notified.
                std::optional<T> value = read(v);
                if (value) {
                    (m.*set)(std::move(*value));
                }
                // Moving out of the optional above leaves it engaged, so this still reports
                // whether the value was accepted.
                return value.has_value();
            },
            std::nullopt};
}

// `expected` is the wording for what may be typed, which can differ from the row's own wording for
// JSON. `parse` only has to produce JSON of the right form; limits can be left to the row's
// reader.
Option option(const OptionText& text, QString expected,
              std::function<std::optional<QJsonValue>(const QString&)> parse) {
    return {QString::fromLatin1(text.name), QString::fromLatin1(text.valueName),
            QString::fromUtf8(text.help), std::move(expected), std::move(parse)};
}

// `min` and `max` are in stored units and both inclusive. They bound the JSON reader, and
// multiplied by the scale they also give the range shown for the option.
StyleProperty number(P p, const char* key, double (Model::*get)() const, void (Model::*set)(double),
                     double min, double max, std::optional<OptionText> text = std::nullopt) {
    StyleProperty r = row<double>(
        p, key, QStringLiteral("a number from %1").arg(range(min, max)), get, set,
        [min, max](const QJsonValue& v) {
            const auto n = JsonValues::number(v);
            return n && *n >= min && *n <= max ? n : std::nullopt;
        },
        [](double n) { return QJsonValue(n); });
    if (text) {
        // Copied out so that the parser below holds its own value; `text` is gone once this
        // function returns.
        const double scale = text->scale;
        r.option =
            option(*text, QStringLiteral("a number from %1").arg(range(min * scale, max * scale)),
                   [scale](const QString& t) -> std::optional<QJsonValue> {
                       // Divides back to stored units without checking the range. With the scale
                       // of 100 used for noise, "50" becomes 0.5, and "150" becomes 1.5, which
                       // parses here but is then refused by the reader because it lies above 1.
                       const auto n = numberText(t);
                       return n ? std::optional(QJsonValue(*n / scale)) : std::nullopt;
                   });
    }
    return r;
}

// In JSON the property can be set either way, but its option is a bare switch: the parser ignores
// its text and yields true, so the command line can turn the property on and not off.
StyleProperty boolean(P p, const char* key, bool (Model::*get)() const, void (Model::*set)(bool),
                      std::optional<OptionText> text = std::nullopt) {
    StyleProperty r = row<bool>(
        p, key, QStringLiteral("true or false"), get, set,
        [](const QJsonValue& v) { return JsonValues::boolean(v); },
        [](bool b) { return QJsonValue(b); });
    if (text) {
        r.option = option(*text, {}, [](const QString&) { return QJsonValue(true); });
    }
    return r;
}

const QString kColorText = QStringLiteral("#RRGGBB, #AARRGGBB or a colour name");

// Shared by the single colour options and the mesh list. A colour given by name is turned into the
// JSON form of its value, so the name itself is not stored.
std::optional<QJsonValue> colorJson(const QString& text) {
    const auto c = colorFromText(text);
    return c ? std::optional(JsonValues::color(*c)) : std::nullopt;
}

// JsonValues::color is overloaded for reading and writing; the two lambdas pick the overload for
// each direction.
StyleProperty color(P p, const char* key, Color (Model::*get)() const, void (Model::*set)(Color),
                    std::optional<OptionText> text = std::nullopt) {
    StyleProperty r = row<Color>(
        p, key, QStringLiteral("\"#RRGGBB\", \"#AARRGGBB\" or [r, g, b, a] in 0…1"), get, set,
        [](const QJsonValue& v) { return JsonValues::color(v); },
        [](const Color& c) { return JsonValues::color(c); });
    if (text) {
        r.option = option(*text, kColorText, colorJson);
    }
    return r;
}

// Two lengths within kMaxLength either way, as [x, y]; on the command line X,Y.
template <typename T>
StyleProperty offset(P p, const char* key, T (Model::*get)() const, void (Model::*set)(T),
                     const char* direction, OptionText text) {
    // Used for the limits in both wordings. The reader below tests the same limits itself, on each
    // axis separately and inclusively.
    const QString bounds = range(-kMaxLength, kMaxLength);
    StyleProperty r = row<T>(
        p, key, QStringLiteral("[x, y], each from %1").arg(bounds), get, set,
        [](const QJsonValue& v) -> std::optional<T> {
            const auto xy = JsonValues::point(v);
            if (!xy || std::abs(xy->x()) > kMaxLength || std::abs(xy->y()) > kMaxLength) {
                return std::nullopt;
            }
            return T(xy->x(), xy->y());
        },
        [](T value) {
            // T is QSizeF for the shadow and QPointF for the placement, and each has its own JSON
            // writer. Both must produce the two-number list that the reader above takes through
            // JsonValues::point.
            if constexpr (std::is_same_v<T, QSizeF>) {
                return JsonValues::size(value);
            } else {
                return JsonValues::point(value);
            }
        });
    // `direction` only goes into the help wording. No sign is flipped here, so the shadow's "y up"
    // and the placement's "y down" are conventions of the stored values themselves.
    r.option = option(
        text, QStringLiteral("X,Y (two numbers from %1, %2)").arg(bounds, direction),
        [](const QString& t) -> std::optional<QJsonValue> {
            // Writes a point even when T is QSizeF, since the reader takes both types as a point.
            // The limits are left to that reader.
            const auto xy = pairText(t, u',');
            return xy ? std::optional(JsonValues::point({xy->first, xy->second})) : std::nullopt;
        });
    return r;
}

// A width-to-height shape, at most kMaxAspect to 1 either way; [0, 0] for none (Auto).
StyleProperty shape(P p, const char* key, QSizeF (Model::*get)() const, void (Model::*set)(QSizeF),
                    OptionText text) {
    // The limit holds for the ratio in both directions, so a wide shape and the same shape turned
    // upright are accepted or refused alike. The sides themselves have no upper limit.
    constexpr double kMax = StyleProperties::kMaxAspect;
    StyleProperty r = row<QSizeF>(
        p, key, QStringLiteral("[w, h] above 0, at most %1 to 1, or [0, 0]").arg(kMax), get, set,
        [](const QJsonValue& v) -> std::optional<QSizeF> {
            const auto s = JsonValues::size(v);
            if (!s || s->width() < 0 || s->height() < 0) {
                return std::nullopt;
            }
            if (s->width() == 0 && s->height() == 0) {
                // A default QSizeF is -1 by -1, which counts as empty. The writer below turns an
                // empty size back into [0, 0]; written as it is, its negative sides would be
                // refused on the next read.
                return QSizeF();
            }
            // Only one side can be zero here, as in [0, 5], and that is neither a shape nor Auto.
            // The zero tests come first so that the divisions never see a zero.
            if (s->width() == 0 || s->height() == 0 || s->width() / s->height() > kMax ||
                s->height() / s->width() > kMax) {
                return std::nullopt;
            }
            return s;
        },
        [](QSizeF s) { return JsonValues::size(s.isEmpty() ? QSizeF(0, 0) : s); });
    r.option =
        option(text, QStringLiteral("W:H (two numbers above 0, at most %1 to 1) or auto").arg(kMax),
               [](const QString& t) -> std::optional<QJsonValue> {
                   // The word becomes the same [0, 0] that a document holds for Auto.
                   if (t.trimmed().compare(u"auto", Qt::CaseInsensitive) == 0) {
                       return JsonValues::size(QSizeF(0, 0));
                   }
                   const auto wh = pairText(t, u':');
                   // "0:0" is refused here, so Auto has to be asked for by its word. "1.91:1"
                   // passes as [1.91, 1], and the reader then checks the ratio.
                   if (!wh || wh->first <= 0 || wh->second <= 0) {
                       return std::nullopt;
                   }
                   return JsonValues::size({wh->first, wh->second});
               });
    return r;
}

// Whole pixels up to kMaxOutputSide a side; [0, 0] for none.
StyleProperty pixelSize(P p, const char* key, QSize (Model::*get)() const,
                        void (Model::*set)(QSize), OptionText text) {
    constexpr int kMax = StyleProperties::kMaxOutputSide;
    StyleProperty r = row<QSize>(
        p, key, QStringLiteral("[w, h] in whole pixels from 1 to %1, or [0, 0]").arg(kMax), get,
        set,
        [](const QJsonValue& v) -> std::optional<QSize> {
            const auto s = JsonValues::size(v);
            // Comparing with floor refuses fractions such as 1200.5, which toSize would otherwise
            // round silently. Checking the upper limit before the conversion also keeps the sides
            // within the range of int.
            if (!s || s->width() < 0 || s->height() < 0 || s->width() != std::floor(s->width()) ||
                s->height() != std::floor(s->height()) || s->width() > kMax || s->height() > kMax) {
                return std::nullopt;
            }
            return s->toSize();
        },
        [](QSize s) { return JsonValues::size(s.isEmpty() ? QSizeF(0, 0) : QSizeF(s)); });
    r.option = option(text, QStringLiteral("WxH (whole pixels from 1 to %1)").arg(kMax),
                      [](const QString& t) -> std::optional<QJsonValue> {
                          // Lower-casing first lets "1200X675" split like "1200x675".
                          const QStringList parts = t.toLower().split(u'x');
                          bool okW = false;
                          bool okH = false;
                          // With any other number of parts neither side is converted, so both
                          // flags stay false and the test below refuses the text. This also keeps
                          // parts[1] from being read when it does not exist. toInt refuses
                          // fractions, and the upper limit is left to the reader.
                          const int w = parts.size() == 2 ? parts[0].trimmed().toInt(&okW) : 0;
                          const int h = parts.size() == 2 ? parts[1].trimmed().toInt(&okH) : 0;
                          if (!okW || !okH || w < 1 || h < 1) {
                              return std::nullopt;
                          }
                          return JsonValues::size(QSizeF(w, h));
                      });
    return r;
}

// [x, y, w, h] in whole pixels; [0, 0, 0, 0] for none.
StyleProperty pixelRect(P p, const char* key, QRect (Model::*get)() const,
                        void (Model::*set)(QRect)) {
    // Adds no limits of its own beyond what JsonValues::rect accepts; by its declaration, setCrop
    // fits the rectangle to the screenshot. There is no command-line option.
    return row<QRect>(
        p, key, QStringLiteral("[x, y, w, h] in whole pixels"), get, set,
        [](const QJsonValue& v) { return JsonValues::rect(v); },
        [](const QRect& r) { return JsonValues::rect(r); });
}

// One of a few named values of an enumeration.
template <typename E, std::size_t N>
StyleProperty choice(P p, const char* key, E (Model::*get)() const, void (Model::*set)(E),
                     const std::pair<E, const char*> (&names)[N],
                     std::optional<OptionText> text = std::nullopt) {
    // The quoted names describe the JSON value, the plain ones the option. The reader and writer
    // below capture `names` by reference, so the array passed in must live as long as the table,
    // as one with static storage does.
    QStringList quoted;
    QStringList plain;
    for (const auto& [value, name] : names) {
        quoted << QStringLiteral("\"%1\"").arg(QLatin1String(name));
        plain << QLatin1String(name);
    }
    const auto orList = [](QStringList words) {
        // Joins with commas and puts "or" before the last word: the fill names give "gradient",
        // "solid", "image" or "none". It needs at least two words to read properly.
        const QString last = words.takeLast();
        return words.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
    };
    StyleProperty r = row<E>(
        p, key, orList(quoted), get, set,
        [&names](const QJsonValue& v) -> std::optional<E> {
            for (const auto& [value, name] : names) {
                // The comparison is exact and case-sensitive, so "Solid" in a document does not
                // match "solid".
                if (v.toString() == QLatin1String(name)) {
                    return value;
                }
            }
            return std::nullopt;
        },
        [&names](E e) {
            for (const auto& [value, name] : names) {
                if (value == e) {
                    return QJsonValue(QLatin1String(name));
                }
            }
            // A value without an entry in `names` is written as null, which the reader refuses. A
            // new enumerator therefore needs a name in the array before it can be stored and read
            // back.
            return QJsonValue();
        });
    if (text) {
        r.option = option(*text, orList(plain), [](const QString& t) -> std::optional<QJsonValue> {
            // Unknown words pass through here and are refused by the reader. Because the text is
            // lower-cased, a name must be all lower case in the array to be reachable from the
            // command line.
            return QJsonValue(t.trimmed().toLower());
        });
    }
    return r;
}

// A list of values of one kind, each read with `read` and written with `write`; `count` items
// exactly, when given.
template <typename T, typename Read, typename Write>
StyleProperty list(P p, const char* key, QString expected,
                   const std::vector<T>& (Model::*get)() const, void (Model::*set)(std::vector<T>),
                   Read read, Write write, std::optional<std::size_t> count = std::nullopt) {
    // Without `count` an empty array is valid and sets an empty list, which is how the redaction
    // boxes can be cleared.
    return row<std::vector<T>>(
        p, key, std::move(expected), get, set,
        [read, count](const QJsonValue& v) -> std::optional<std::vector<T>> {
            if (!v.isArray() || (count && std::size_t(v.toArray().size()) != *count)) {
                return std::nullopt;
            }
            std::vector<T> items;
            for (const QJsonValue& item : v.toArray()) {
                std::optional<T> value = read(item);
                if (!value) {
                    // One unreadable item refuses the whole list, so the model never receives part
                    // of it.
                    return std::nullopt;
                }
                items.push_back(std::move(*value));
            }
            return items;
        },
        [write](const std::vector<T>& items) {
            QJsonArray out;
            for (const T& item : items) {
                out.append(write(item));
            }
            return QJsonValue(out);
        });
}

// Passing the count to `list` makes the reader refuse an array of any other length.
StyleProperty meshColors(P p, const char* key, OptionText text) {
    constexpr int kCount = StyleProperties::kMeshColorCount;
    StyleProperty r = list<Color>(
        p, key, QStringLiteral("a list of %1 colours").arg(kCount), &Model::meshGradientColors,
        &Model::setMeshGradientColors, [](const QJsonValue& v) { return JsonValues::color(v); },
        [](const Color& c) { return JsonValues::color(c); }, kCount);
    r.option =
        option(text, QStringLiteral("%1 comma-separated colours (%2)").arg(kCount).arg(kColorText),
               [](const QString& t) -> std::optional<QJsonValue> {
                   // The number of colours is not checked here. "red,blue" parses into a list of
                   // two, which the reader then refuses for its length.
                   QJsonArray colors;
                   for (const QString& part : t.split(u',')) {
                       const auto c = colorJson(part);
                       if (!c) {
                           return std::nullopt;
                       }
                       colors.append(*c);
                   }
                   return colors;
               });
    return r;
}

// A picture as base64 PNG; null for none. Read through the same bounded decoder as any file.
StyleProperty picture(P p, const char* key, const QImage& (Model::*get)() const,
                      void (Model::*set)(QImage)) {
    return row<QImage>(
        p, key, QStringLiteral("a base64 PNG picture or null"), get, set,
        [](const QJsonValue& v) -> std::optional<QImage> {
            // Null is a valid value that removes the picture, unlike a string that fails to
            // decode, which is refused and leaves the current picture in place.
            if (v.isNull()) {
                return QImage();
            }
            // The abort option makes stray characters an error; by default Qt skips them and would
            // decode whatever is left.
            const auto bytes = QByteArray::fromBase64Encoding(
                v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            // The type is tested as well because toString gives an empty string for a number or an
            // object, and that decodes without an error.
            if (!v.isString() || !bytes) {
                return std::nullopt;
            }
            QImage image = imageio::ImageFile::decode(*bytes).image;
            return image.isNull() ? std::nullopt : std::optional(std::move(image));
        },
        [](const QImage& image) {
            // The same picture is written again and again (each open editor's draft after each
            // change): the last two encodings are kept. A changed picture has a new cache key.
            static std::mutex mutex;
            // Shared by all calls of this writer, whichever model or thread they come from, so it
            // is only touched while the mutex is held.
            static std::vector<std::pair<qint64, QString>> recent;
            constexpr std::size_t kRecent = 2;
            if (image.isNull()) {
                return QJsonValue();
            }
            {
                // The lock ends with this block, so encoding a large picture does not hold up
                // other threads. Two threads may then encode the same picture at once, which costs
                // time and a second entry but gives both a usable result.
                std::lock_guard guard(mutex);
                for (const auto& [key, encoded] : recent) {
                    if (key == image.cacheKey()) {
                        return QJsonValue(encoded);
                    }
                }
            }
            QBuffer png;
            png.open(QIODevice::WriteOnly);
            // A truthy result means that encoding failed. The value is then null, the same as for
            // no picture, and nothing is kept, so the next write tries again.
            if (imageio::ImageEncoding::encode(image, {}, png)) {
                return QJsonValue();
            }
            const QString encoded = QString::fromLatin1(png.data().toBase64());
            std::lock_guard guard(mutex);
            // Newest first, so the entry dropped from the back is the oldest one added. After
            // pictures A, B and C, the encodings of C and B remain. Finding an entry does not move
            // it forward.
            recent.insert(recent.begin(), {image.cacheKey(), encoded});
            if (recent.size() > kRecent) {
                recent.pop_back();
            }
            return QJsonValue(encoded);
        });
}

// What a model derives or keeps elsewhere (annotations have a document section of their own).
StyleProperty unstored(P p) {
    // Gives the property a row without key, functions or option, so that StyleProperties::of still
    // finds it. Code that walks the whole table must check that a row's functions are set before
    // calling them; calling an empty std::function throws.
    return {p, {}, {}, nullptr, nullptr, std::nullopt};
}

// These strings are the stored form, so renaming one makes documents that hold the old name
// unreadable for this property. The row has no option text, so the fill has no command-line option
// of its own.
constexpr std::pair<BackgroundFill, const char*> kFills[] = {
    {BackgroundFill::gradient, "gradient"},
    {BackgroundFill::solid, "solid"},
    {BackgroundFill::image, "image"},
    {BackgroundFill::none, "none"},
};

// Every Property needs a row here, even if only an unstored one, because StyleProperties::of fails
// without it. The JSON keys are the stored form and need not match the enumerator: accentColor is
// kept as "tintColor". A row given no OptionText, such as crop or useInset, can be set through
// JSON only.
std::vector<StyleProperty> makeTable() {
    const auto rect = [](const QJsonValue& v) { return JsonValues::rect(v); };
    const auto rectJson = [](const QRect& r) { return JsonValues::rect(r); };
    return {
        unstored(P::extractedBackgroundColor),
        unstored(P::originalImage),
        number(P::padding, "padding", &Model::padding, &Model::setPadding, 0, kMaxLength,
               OptionText{"--padding", "N", "margin left and right of the inset band"}),
        number(P::verticalPadding, "verticalPadding", &Model::verticalPadding,
               &Model::setVerticalPadding, 0, kMaxLength,
               OptionText{"--vertical-padding", "N", "margin above and below the inset band"}),
        number(P::insetWidth, "insetWidth", &Model::insetWidth, &Model::setInsetWidth, 0,
               kMaxLength,
               OptionText{"--inset-width", "N",
                          "width of the band around the screenshot (reserved even when the "
                          "inset border is off)"}),
        number(P::cornerRadius, "cornerRadius", &Model::cornerRadius, &Model::setCornerRadius, 0,
               kMaxLength,
               OptionText{"--corner-radius", "N",
                          "corner radius of the screenshot card and the inset frame"}),
        number(P::shadowBlur, "shadowBlur", &Model::shadowBlur, &Model::setShadowBlur, 0,
               kMaxShadowBlur, OptionText{"--shadow-blur", "N", "blur radius of the drop shadow"}),
        offset(P::shadowOffset, "shadowOffset", &Model::shadowOffset, &Model::setShadowOffset,
               "y up",
               OptionText{"--shadow-offset", "X,Y",
                          "offset of the drop shadow; positive Y moves it up"}),
        color(P::startColor, "startColor", &Model::startColor, &Model::setStartColor,
              OptionText{"--start", "COLOR", "first colour of the linear gradient"}),
        color(P::endColor, "endColor", &Model::endColor, &Model::setEndColor,
              OptionText{"--end", "COLOR", "second colour of the linear gradient"}),
        number(P::gradientAngle, "gradientAngle", &Model::gradientAngle, &Model::setGradientAngle,
               -1e6, 1e6,
               OptionText{"--angle", "DEG",
                          "direction of the linear gradient, counter-clockwise from the right "
                          "(90: start colour at the bottom)"}),
        color(P::accentColor, "tintColor", &Model::accentColor, &Model::setAccentColor),
        boolean(P::useMeshGradient, "useMeshGradient", &Model::useMeshGradient,
                &Model::setUseMeshGradient,
                OptionText{"--mesh", "", "use the 3 x 3 mesh gradient as background"}),
        meshColors(P::meshGradientColors, "meshGradientColors",
                   OptionText{"--mesh-colors", "C1,...,C9",
                              "the nine mesh colours, row by row from the top left (with "
                              "--mesh)"}),
        boolean(P::useBlurredBackground, "useBlurredBackground", &Model::useBlurredBackground,
                &Model::setUseBlurredBackground,
                OptionText{"--blur", "",
                           "use a blurred, stretched copy of the screenshot as background"}),
        number(P::blurRadius, "blurRadius", &Model::blurRadius, &Model::setBlurRadius, 0,
               StyleProperties::kMaxBlur,
               OptionText{"--blur-radius", "N", "standard deviation of the background blur"}),
        choice(P::backgroundFill, "backgroundFill", &Model::backgroundFill,
               &Model::setBackgroundFill, kFills),
        color(P::backgroundColor, "backgroundColor", &Model::backgroundColor,
              &Model::setBackgroundColor,
              OptionText{"--background-color", "COLOR",
                         "put the screenshot on this one colour (with --background-image: the "
                         "colour beside a fitted picture)"}),
        picture(P::backgroundImage, "backgroundImage", &Model::backgroundImage,
                &Model::setBackgroundImage),
        boolean(P::backgroundImageFit, "backgroundImageFit", &Model::backgroundImageFit,
                &Model::setBackgroundImageFit,
                OptionText{"--background-fit", "",
                           "scale the picture to fit inside the canvas instead"}),
        number(P::backgroundImageBlur, "backgroundImageBlur", &Model::backgroundImageBlur,
               &Model::setBackgroundImageBlur, 0, StyleProperties::kMaxBlur,
               OptionText{"--background-blur", "N",
                          "standard deviation of a blur over the picture (default 0)"}),
        number(P::noise, "noise", &Model::noise, &Model::setNoise, 0, 1,
               OptionText{"--noise", "N", "grain over the background, N from 0 to 100 (percent)",
                          100}),
        shape(P::canvasAspect, "canvasAspect", &Model::canvasAspect, &Model::setCanvasAspect,
              OptionText{"--aspect", "W:H",
                         "shape of the canvas (1:1, 4:5, 3:2, 4:3, 16:9, 9:16, 1.91:1, any W:H, "
                         "or auto): it grows around the margins, never cropping"}),
        pixelSize(P::outputSize, "outputSize", &Model::outputSize, &Model::setOutputSize,
                  OptionText{"--size", "WxH",
                             "scale the whole picture once to this many pixels (e.g. "
                             "1200x675); the canvas takes this shape (over --aspect)"}),
        choice(P::alignment, "alignment", &Model::alignment, &Model::setAlignment,
               kCanvasAlignmentNames,
               OptionText{"--align", "WHERE",
                          "where the screenshot sits in the room --aspect adds: top, bottom, "
                          "left, right or center (default)"}),
        offset(P::placementOffset, "placementOffset", &Model::placementOffset,
               &Model::setPlacementOffset, "y down",
               OptionText{"--offset", "X,Y",
                          "move the screenshot from there (pixels, y down); it may go past an "
                          "edge of the canvas"}),
        color(P::insetColor, "insetColor", &Model::insetColor, &Model::setInsetColor,
              OptionText{"--inset-color", "COLOR", "colour of the inset border"}),
        boolean(P::useInset, "useInset", &Model::useInset, &Model::setUseInset),
        list<QRect>(P::redactionBoxes, "redactionBoxes",
                    QStringLiteral("a list of [x, y, w, h] in whole pixels"),
                    &Model::redactionBoxes, &Model::setRedactionBoxes, rect, rectJson),
        color(P::redactionColor, "redactionColor", &Model::redactionColor,
              &Model::setRedactionColor,
              OptionText{"--redaction-color", "COLOR", "colour of the boxes (default black)"}),
        pixelRect(P::crop, "crop", &Model::crop, &Model::setCrop),
        unstored(P::annotations),
    };
}

}  // namespace

const std::vector<StyleProperty>& StyleProperties::all() {
    // Built on the first call, and the language makes that initialisation safe when several
    // threads arrive together. The vector is const, so the addresses of its rows stay valid for
    // the rest of the run.
    static const std::vector<StyleProperty> table = makeTable();
    return table;
}

const StyleProperty& StyleProperties::of(StyleModel::Property property) {
    // An index of pointers into the table, also built once. Calling all() inside the initialiser
    // makes sure that the table exists before its addresses are taken.
    static const std::map<P, const StyleProperty*> byProperty = [] {
        std::map<P, const StyleProperty*> m;
        for (const StyleProperty& r : all()) {
            // emplace keeps the first row if a property is listed twice.
            m.emplace(r.property, &r);
        }
        return m;
    }();
    // Throws std::out_of_range for a property that has no row.
    return *byProperty.at(property);
}

// Takes the name with its dashes, as in "--padding", and compares it exactly. The result is null
// when no row has that option; otherwise it points into the table and must not be deleted.
const StyleProperty* StyleProperties::withOption(const QString& name) {
    for (const StyleProperty& r : all()) {
        // Rows without an option are common, so its presence is tested before its name is read.
        if (r.option && r.option->name == name) {
            return &r;
        }
    }
    return nullptr;
}

}  // namespace tavelo::styling
