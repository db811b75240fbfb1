#include "cli/StyleOptions.h"

#include <cmath>
#include <functional>
#include <map>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

#include "platform/files/SettingsStore.h"
#include "styling/model/StyleSettings.h"
#include "styling/presets/ColorHexCodec.h"
#include "styling/presets/Palette.h"
#include "styling/presets/UserPresets.h"

namespace tavelo::cli {

namespace {

// Lengths beyond this make no sense on any screen and would only exhaust memory.
constexpr double kMaxLength = 20000;
constexpr double kMaxBlur = 1000;
// Beyond this a canvas is a strip; and QPainter's raster engine works up to this side.
constexpr double kMaxAspect = 20;
constexpr int kMaxOutputSide = 16384;

using Error = StyleOptions::Error;

Error usageError(const QString& message) {
    return {Error::Kind::usage, message};
}
Error badValue(const QString& option, const QString& value, const QString& expected) {
    return {Error::Kind::badValue,
            QStringLiteral("invalid value '%1' for %2: expected %3").arg(value, option, expected)};
}

std::optional<double> parseNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

constexpr auto kPixelRectForm = "X,Y,W,H (whole pixels of the screenshot, W and H above 0)";

// X,Y,W,H in whole pixels, W and H above 0.
std::optional<QRect> parsePixelRect(const QString& text) {
    const QStringList parts = text.split(u',');
    if (parts.size() != 4) {
        return std::nullopt;
    }
    int n[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        n[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || std::abs(n[i]) > kMaxLength) {
            return std::nullopt;
        }
    }
    if (n[2] <= 0 || n[3] <= 0) {
        return std::nullopt;
    }
    return QRect(n[0], n[1], n[2], n[3]);
}

// Where the results go: one OUTPUT for one input, or a folder for any number; nothing that
// would have two of them write the same file or standard output hold two things.
std::optional<QString> checkOutputs(const StyleOptions& o) {
    if (!o.output.isEmpty() && !o.outputDir.isEmpty()) {
        return QStringLiteral("-o and --output-dir cannot both be given");
    }
    if (o.outputDir.isEmpty()) {
        if (o.inputs.size() > 1) {
            return QStringLiteral("%1 INPUT images need --output-dir DIR").arg(o.inputs.size());
        }
        if (o.output.isEmpty()) {
            return QStringLiteral("missing -o OUTPUT");
        }
        if (o.json && o.output == u"-") {
            return QStringLiteral("--json and -o - cannot both use standard output");
        }
        return std::nullopt;
    }
    if (o.json && o.inputs.size() > 1) {
        return QStringLiteral("--json reports one image; give one INPUT with it");
    }
    QStringList names;
    for (const QString& input : o.inputs) {
        if (input == u"-") {
            return QStringLiteral("standard input has no name to write under --output-dir; use -o");
        }
        const QString name = StyleOptions::outputNameFor(input);
        if (names.contains(name)) {
            return QStringLiteral("two INPUT images would both be written to %1").arg(name);
        }
        names << name;
    }
    return std::nullopt;
}

// The format OUTPUT's extension names; standard output, a FIFO and a device take PNG whatever
// they are called, unless the name asks for another format.
std::optional<Error> checkOutputFormat(const StyleOptions& o) {
    const auto format = imageio::ImageEncoding::formatForFileName(o.output);
    if (!format && !StyleOptions::isStream(o.output)) {
        return badValue(QStringLiteral("-o"), o.output,
                        QStringLiteral("a name ending in .png, .jpg, .jpeg or .webp"));
    }
    if (o.quality &&
        !imageio::ImageEncoding::isLossy(format.value_or(imageio::ImageEncoding::Format::png))) {
        return usageError(QStringLiteral("--quality applies to .jpg, .jpeg and .webp outputs"));
    }
    return std::nullopt;
}

}  // namespace

std::optional<styling::Color> parseColorOption(const QString& text) {
    const QString t = text.trimmed();
    if (auto named = styling::systemColorFromName(t.toLower().toStdString())) {
        return styling::systemColor(*named);
    }
    static const QRegularExpression hex(QStringLiteral("^#?([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
    if (!hex.match(t).hasMatch()) {
        return std::nullopt;
    }
    return styling::colorFromHexString(t);
}

StyleOptions::Parsed StyleOptions::parse(const QStringList& arguments) {
    StyleOptions o;
    std::optional<Error> error;

    auto length = [&](std::optional<double>& target, double min, double max) {
        return [&target, min, max](const QString& name, const QString& v) -> std::optional<Error> {
            const auto n = parseNumber(v);
            if (!n || *n < min || *n > max) {
                return badValue(name, v,
                                QStringLiteral("a number from %1 to %2").arg(min).arg(max));
            }
            target = *n;
            return std::nullopt;
        };
    };
    auto color = [](std::optional<styling::Color>& target) {
        return [&target](const QString& name, const QString& v) -> std::optional<Error> {
            const auto c = parseColorOption(v);
            if (!c) {
                return badValue(name, v, QStringLiteral("#RRGGBB, #AARRGGBB or a colour name"));
            }
            target = *c;
            return std::nullopt;
        };
    };
    using Handler = std::function<std::optional<Error>(const QString&, const QString&)>;
    const std::map<QString, Handler> withValue{
        {"--padding", length(o.padding, 0, kMaxLength)},
        {"--vertical-padding", length(o.verticalPadding, 0, kMaxLength)},
        {"--inset-width", length(o.insetWidth, 0, kMaxLength)},
        {"--corner-radius", length(o.cornerRadius, 0, kMaxLength)},
        {"--shadow-blur", length(o.shadowBlur, 0, kMaxBlur)},
        {"--blur-radius", length(o.blurRadius, 0, kMaxBlur)},
        {"--angle", length(o.angle, -1e6, 1e6)},
        {"--start", color(o.startColor)},
        {"--end", color(o.endColor)},
        {"--inset-color", color(o.insetColor)},
        {"--redaction-color", color(o.redactionColor)},
        {"--background-color", color(o.backgroundColor)},
        {"--background-blur", length(o.backgroundBlur, 0, kMaxBlur)},
        {"--noise", length(o.noise, 0, 100)},
        {"--aspect",
         [&o](const QString& name, const QString& v) -> std::optional<Error> {
             if (v.trimmed().compare(u"auto", Qt::CaseInsensitive) == 0) {
                 o.aspect = QSizeF();
                 return std::nullopt;
             }
             const QStringList parts = v.split(u':');
             const auto w = parts.size() == 2 ? parseNumber(parts[0]) : std::nullopt;
             const auto h = parts.size() == 2 ? parseNumber(parts[1]) : std::nullopt;
             if (!w || !h || *w <= 0 || *h <= 0 || *w / *h > kMaxAspect || *h / *w > kMaxAspect) {
                 return badValue(
                     name, v,
                     QStringLiteral("W:H (two numbers above 0, at most %1 to 1) or auto")
                         .arg(kMaxAspect));
             }
             o.aspect = QSizeF(*w, *h);
             return std::nullopt;
         }},
        {"--size",
         [&o](const QString& name, const QString& v) -> std::optional<Error> {
             const QStringList parts = v.toLower().split(u'x');
             bool okW = false;
             bool okH = false;
             const int w = parts.size() == 2 ? parts[0].trimmed().toInt(&okW) : 0;
             const int h = parts.size() == 2 ? parts[1].trimmed().toInt(&okH) : 0;
             if (!okW || !okH || w < 1 || h < 1 || w > kMaxOutputSide || h > kMaxOutputSide) {
                 return badValue(
                     name, v,
                     QStringLiteral("WxH (whole pixels from 1 to %1)").arg(kMaxOutputSide));
             }
             o.size = QSize(w, h);
             return std::nullopt;
         }},
        {"--align",
         [&o](const QString& name, const QString& v) -> std::optional<Error> {
             o.align = styling::canvasAlignmentNamed(v.trimmed().toLower());
             if (!o.align) {
                 return badValue(name, v, QStringLiteral("top, bottom, left, right or center"));
             }
             return std::nullopt;
         }},
        {"--offset",
         [&o](const QString& name, const QString& v) -> std::optional<Error> {
             const QStringList parts = v.split(u',');
             const auto x = parts.size() == 2 ? parseNumber(parts[0]) : std::nullopt;
             const auto y = parts.size() == 2 ? parseNumber(parts[1]) : std::nullopt;
             if (!x || !y || std::abs(*x) > kMaxLength || std::abs(*y) > kMaxLength) {
                 return badValue(name, v, QStringLiteral("X,Y (two numbers, y down)"));
             }
             o.offset = QPointF(*x, *y);
             return std::nullopt;
         }},
        {"--background-image",
         [&o](const QString&, const QString& v) -> std::optional<Error> {
             o.backgroundImage = v;
             return std::nullopt;
         }},
        {"--shadow-offset",
         [&o](const QString& name, const QString& v) -> std::optional<Error> {
             const QStringList parts = v.split(u',');
             const auto x = parts.size() == 2 ? parseNumber(parts[0]) : std::nullopt;
             const auto y = parts.size() == 2 ? parseNumber(parts[1]) : std::nullopt;
             if (!x || !y || std::abs(*x) > kMaxLength || std::abs(*y) > kMaxLength) {
                 return badValue(name, v, QStringLiteral("X,Y (two numbers, y up)"));
             }
             o.shadowOffset = QSizeF(*x, *y);
             return std::nullopt;
         }},
        {"--mesh-colors",
         [&o](const QString& name, const QString& v) -> std::optional<Error> {
             const QStringList parts = v.split(u',');
             std::vector<styling::Color> colors;
             for (const QString& part : parts) {
                 const auto c = parseColorOption(part);
                 if (!c) {
                     return badValue(name, part, QStringLiteral("a colour"));
                 }
                 colors.push_back(*c);
             }
             if (colors.size() != 9) {
                 return badValue(name, v, QStringLiteral("nine comma-separated colours"));
             }
             o.meshColors = std::move(colors);
             return std::nullopt;
         }},
        {"--preset",
         [&o](const QString& name, const QString& v) -> std::optional<Error> {
             if (!styling::UserPresets::hasPresetNamed(v, platform::SettingsStore())) {
                 return badValue(name, v, QStringLiteral("the name of a preset"));
             }
             o.preset = v;
             return std::nullopt;
         }},
        {"--redact-box",
         [&o](const QString& name, const QString& v) -> std::optional<Error> {
             const std::optional<QRect> box = parsePixelRect(v);
             if (!box) {
                 return badValue(name, v, kPixelRectForm);
             }
             o.redactionBoxes.push_back(*box);
             return std::nullopt;
         }},
        {"--crop",
         [&o](const QString& name, const QString& v) -> std::optional<Error> {
             o.crop = parsePixelRect(v);
             if (!o.crop) {
                 return badValue(name, v, kPixelRectForm);
             }
             return std::nullopt;
         }},
        {"--document",
         [&o](const QString&, const QString& v) -> std::optional<Error> {
             o.document = v;
             return std::nullopt;
         }},
        {"--output",
         [&o](const QString&, const QString& v) -> std::optional<Error> {
             o.output = v;
             return std::nullopt;
         }},
        {"--output-dir",
         [&o](const QString&, const QString& v) -> std::optional<Error> {
             o.outputDir = v;
             return std::nullopt;
         }},
        {"--quality",
         [&o](const QString& name, const QString& v) -> std::optional<Error> {
             bool ok = false;
             const int quality = v.trimmed().toInt(&ok);
             if (!ok || quality < 0 || quality > 100) {
                 return badValue(name, v, QStringLiteral("a whole number from 0 to 100"));
             }
             o.quality = quality;
             return std::nullopt;
         }},
    };
    const std::map<QString, bool*> flags{
        {"--mesh", &o.mesh},
        {"--blur", &o.blur},
        {"--inset", &o.inset},
        {"--json", &o.json},
        {"--watermark", &o.watermark},
        {"--help", &o.help},
        {"--redact", &o.redact},
        {"--overwrite", &o.overwrite},
        {"--transparent", &o.transparent},
        {"--background-fit", &o.backgroundFit},
    };

    QStringList positional;
    bool onlyPositional = false;
    for (qsizetype i = 0; i < arguments.size() && !error; ++i) {
        QString arg = arguments[i];
        if (onlyPositional || !arg.startsWith(u'-') || arg == u"-") {
            positional << arg;
            continue;
        }
        if (arg == u"--") {
            onlyPositional = true;
            continue;
        }
        if (arg == u"-h") {
            arg = QStringLiteral("--help");
        } else if (arg == u"-o") {
            arg = QStringLiteral("--output");
        }
        std::optional<QString> inlineValue;
        if (const qsizetype eq = arg.indexOf(u'='); arg.startsWith(u"--") && eq > 0) {
            inlineValue = arg.mid(eq + 1);
            arg.truncate(eq);
        }
        if (auto flag = flags.find(arg); flag != flags.end()) {
            if (inlineValue) {
                error = usageError(QStringLiteral("option %1 takes no value").arg(arg));
                break;
            }
            *flag->second = true;
            continue;
        }
        auto handler = withValue.find(arg);
        if (handler == withValue.end()) {
            error = usageError(QStringLiteral("unknown option %1").arg(arg));
            break;
        }
        QString value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            error = usageError(QStringLiteral("option %1 needs a value").arg(arg));
            break;
        }
        error = handler->second(arg, value);
    }

    if (error) {
        return {std::nullopt, error};
    }
    if (o.help) {
        return {o, std::nullopt};
    }
    if (positional.isEmpty()) {
        return {std::nullopt, usageError(QStringLiteral("missing INPUT image"))};
    }
    o.inputs = positional;
    if (auto error = checkOutputs(o)) {
        return {std::nullopt, usageError(*error)};
    }
    if (o.transparent && (o.backgroundImage || o.backgroundColor)) {
        return {std::nullopt,
                usageError(QStringLiteral("--transparent leaves no room for --background-%1")
                               .arg(o.backgroundImage ? u"image" : u"color"))};
    }
    if (o.outputDir.isEmpty()) {
        if (auto error = checkOutputFormat(o)) {
            return {std::nullopt, error};
        }
    }
    return {o, std::nullopt};
}

QString StyleOptions::outputNameFor(const QString& input) {
    const QFileInfo info(input);
    if (!info.suffix().isEmpty() && imageio::ImageEncoding::formatForFileName(info.fileName())) {
        return info.fileName();
    }
    return info.completeBaseName() + u'.' +
           imageio::ImageEncoding::extension(imageio::ImageEncoding::Format::png);
}

bool StyleOptions::isStream(const QString& path) {
    struct stat info {};
    return path == u"-" || (::stat(QFile::encodeName(path).constData(), &info) == 0 &&
                            (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)));
}

imageio::ImageEncoding::Settings StyleOptions::encodingFor(const QString& path) const {
    const auto format = imageio::ImageEncoding::formatForFileName(path).value_or(
        imageio::ImageEncoding::Format::png);
    return {format, imageio::ImageEncoding::isLossy(format) ? quality : std::nullopt};
}

QString StyleOptions::usage() {
    const styling::StyleSettings defaults;
    return QStringLiteral(R"(Usage: tavelo style INPUT -o OUTPUT [options]
       tavelo style INPUT... --output-dir DIR [options]

Puts the screenshot INPUT on a styled background and writes the result to OUTPUT.
INPUT "-" reads standard input; INPUT may also be a FIFO. PNG, JPEG and WebP pictures (and
the other kinds Qt reads: GIF, BMP, ...) are read.
Lengths are in pixels of the screenshot. Every option left out keeps the editor's default
for a new screenshot: a blue-to-purple gradient at %1 degrees, margins of 1/7 of the
screenshot's width and height, corner radius %2, shadow blur %3 offset %4,%5, inset width %6.

Options:
  -o, --output FILE         where to write the picture; its extension picks the format:
                            .png (also for a name without one), .jpg or .jpeg, .webp; "-"
                            writes PNG to standard output, a FIFO or a device is written
                            into, a file is replaced only once the new one is complete
  --output-dir DIR          write each INPUT into DIR under its own name (its base name with
                            .png when its extension is none of the above), several at once;
                            DIR is made when missing. Exit status 1 when any failed
  --quality N               JPEG and WebP quality from 0 to 100 (default: JPEG 90, WebP
                            lossless; 100 makes WebP lossless)
  --overwrite               let OUTPUT be the INPUT file itself
  --document FILE           start from the style and annotations of a Tavelo document:
                            the JSON the editor's Save Project writes (a .tavelo file, its
                            screenshot ignored) or one written by hand; the options below
                            change it further
  --padding N               margin left and right of the inset band
  --vertical-padding N      margin above and below the inset band
  --inset-width N           width of the band around the screenshot (reserved even when the
                            inset border is off)
  --corner-radius N         corner radius of the screenshot card and the inset frame
  --shadow-blur N           blur radius of the drop shadow
  --shadow-offset X,Y       offset of the drop shadow; positive Y moves it up
  --start COLOR             first colour of the linear gradient
  --end COLOR               second colour of the linear gradient
  --angle DEG               direction of the linear gradient, counter-clockwise from the
                            right (90: start colour at the bottom)
  --mesh                    use the 3 x 3 mesh gradient as background
  --mesh-colors C1,...,C9   the nine mesh colours, row by row from the top left (with --mesh)
  --preset NAME             apply a gradient preset as a click on its swatch does:
                            Ocean, Sunset, Forest, Midnight (linear),
                            "Flower Field", "Sunrise Bliss", "Forest Morning" (mesh),
                            then the presets saved in the editor ("Custom 1", ...)
  --blur                    use a blurred, stretched copy of the screenshot as background
  --blur-radius N           standard deviation of the background blur
  --background-color COLOR  put the screenshot on this one colour (with --background-image:
                            the colour beside a fitted picture)
  --background-image FILE   put the screenshot on this picture, scaled to cover the canvas
  --background-fit          scale the picture to fit inside the canvas instead
  --background-blur N       standard deviation of a blur over the picture (default 0)
  --transparent             no background: only the card and its shadow on a transparent
                            canvas
  --noise N                 grain over the background, N from 0 to 100 (percent)
  --aspect W:H              shape of the canvas (1:1, 4:5, 3:2, 4:3, 16:9, 9:16, 1.91:1, any
                            W:H, or auto): it grows around the margins, never cropping
  --size WxH                scale the whole picture once to this many pixels (e.g. 1200x675);
                            the canvas takes this shape (over --aspect)
  --align WHERE             where the screenshot sits in the room --aspect adds: top, bottom,
                            left, right or center (default)
  --offset X,Y              move the screenshot from there (pixels, y down); it may go past an
                            edge of the canvas
  --inset                   show the inset border, coloured like the screenshot's own border
  --inset-color COLOR       colour of the inset border
  --watermark               add the "Made With Tavelo" label (not drawn with the inset border)
  --redact                  cover every line of text that holds an e-mail address, a card
                            number, an IPv4-like address or a live API key (read by text
                            recognition) with a box
  --crop X,Y,W,H            style only this part of the screenshot (pixels from its top-left
                            corner); --redact-box areas stay in the whole screenshot's pixels
  --redact-box X,Y,W,H      cover this area of the screenshot (pixels from its top-left
                            corner) with a box as well; repeatable, with or without --redact
  --redaction-color COLOR   colour of the boxes (default black)
  --json                    print {"canvas":[w,h],"screenshot":[x,y,w,h],"scale":s} (pixels of
                            the written image, top-left origin; scale is the output size over
                            the canvas's own, 1 without --size) on standard output
  -h, --help                show this help

COLOR is #RRGGBB or #AARRGGBB (alpha first, the # optional) or a palette name: blue,
purple, red, indigo, orange, white, yellow, green, mint, teal, pink, cyan, brown, black.

Exit status: 0 on success, 1 when the input, a value or the output fails (with --output-dir:
when any INPUT failed; each failure is named on a line of its own, the others are written),
2 on a usage error.
)")
        .arg(defaults.gradientAngle)
        .arg(defaults.cornerRadius)
        .arg(defaults.shadowBlur)
        .arg(defaults.shadowOffset.width())
        .arg(defaults.shadowOffset.height())
        .arg(defaults.insetWidth);
}

}  // namespace tavelo::cli
