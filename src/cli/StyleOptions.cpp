/*
 * Turns the arguments of the style command into a StyleOptions or one error, and works out how an
 * output is named and encoded. parse() first reads the arguments, letting the matching StyleOption
 * store each value, and checks combinations only afterwards, since options may come in any order.
 * It stops at the first error and fills exactly one of options and error in its result.
 */
#include "cli/StyleOptions.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include "cli/StyleOptionList.h"
#include "styling/Styling.h"

namespace tavelo::cli {

namespace {

using Error = StyleOptions::Error;
using Property = styling::StyleModel::Property;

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
        // a/x.png and b/x.png clash on x.png, and so do y.gif and y.png, because outputNameFor
        // turns y.gif into y.png.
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
        return Error::badValue(QStringLiteral("-o"), o.output,
                               QStringLiteral("a name ending in .png, .jpg, .jpeg or .webp"));
    }
    // A stream whose name gives no format counts as PNG, so --quality with -o - is refused, while
    // a FIFO named out.jpg accepts it.
    if (o.quality &&
        !imageio::ImageEncoding::isLossy(format.value_or(imageio::ImageEncoding::Format::png))) {
        return Error::usage(QStringLiteral("--quality applies to .jpg, .jpeg and .webp outputs"));
    }
    return std::nullopt;
}

}  // namespace

StyleOptions::Parsed StyleOptions::parse(const QStringList& arguments) {
    StyleOptions o;
    std::optional<Error> error;

    QStringList positional;
    bool onlyPositional = false;
    for (qsizetype i = 0; i < arguments.size() && !error; ++i) {
        QString arg = arguments[i];
        // A lone - stands for standard input, not an option, and after -- even a name like -x.png
        // is an input.
        if (onlyPositional || !arg.startsWith(u'-') || arg == u"-") {
            positional << arg;
            continue;
        }
        if (arg == u"--") {
            onlyPositional = true;
            continue;
        }
        std::optional<QString> inlineValue;
        // Only long options take an = sign. --quality=80 splits at the first =, so a value may
        // hold further ones; -o=x.png is looked up whole and is unknown.
        if (const qsizetype eq = arg.indexOf(u'='); arg.startsWith(u"--") && eq > 0) {
            inlineValue = arg.mid(eq + 1);
            arg.truncate(eq);
        }
        const StyleOption* option = StyleOptionList::find(arg);
        if (!option) {
            error = Error::usage(QStringLiteral("unknown option %1").arg(arg));
            break;
        }
        QString value;
        if (option->isSwitch()) {
            if (inlineValue) {
                error = Error::usage(QStringLiteral("option %1 takes no value").arg(arg));
                break;
            }
        } else if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken whatever it looks like, which is what lets -o - work. The
            // increment keeps it from being read again as an input.
            value = arguments[++i];
        } else {
            error = Error::usage(QStringLiteral("option %1 needs a value").arg(arg));
            break;
        }
        // An error set here ends the loop through its condition. arg no longer holds any =value,
        // so messages name just the option.
        error = option->take(o, arg, value);
    }

    if (error) {
        return {std::nullopt, error};
    }
    // Stands before the checks below, so --help needs no INPUT or OUTPUT, but after the error
    // test, so --help beside an unknown option still fails.
    if (o.help) {
        return {o, std::nullopt};
    }
    if (positional.isEmpty()) {
        return {std::nullopt, Error::usage(QStringLiteral("missing INPUT image"))};
    }
    o.inputs = positional;
    if (auto error = checkOutputs(o)) {
        return {std::nullopt, Error::usage(*error)};
    }
    if (o.transparent && (o.backgroundImage || o.sets(Property::backgroundColor))) {
        return {std::nullopt,
                Error::usage(QStringLiteral("--transparent leaves no room for --background-%1")
                                 .arg(o.backgroundImage ? u"image" : u"color"))};
    }
    // With --output-dir each file picks its own format, so --quality is not refused: encodingFor
    // drops it for PNG files and uses it for lossy ones.
    if (o.outputDir.isEmpty()) {
        if (auto error = checkOutputFormat(o)) {
            return {std::nullopt, error};
        }
    }
    return {o, std::nullopt};
}

QString StyleOptions::outputNameFor(const QString& input) {
    const QFileInfo info(input);
    // The suffix test sends a name without an extension to the last line, so shot becomes
    // shot.png. Only the last extension is dropped there: a.b.gif becomes a.b.png.
    if (!info.suffix().isEmpty() && imageio::ImageEncoding::formatForFileName(info.fileName())) {
        return info.fileName();
    }
    return info.completeBaseName() + u'.' +
           imageio::ImageEncoding::extension(imageio::ImageEncoding::Format::png);
}

bool StyleOptions::isStream(const QString& path) {
    struct stat info {};
    // stat() follows links, so a link to a FIFO counts as a stream. A path that does not exist yet
    // fails the call and counts as none.
    return path == u"-" || (::stat(QFile::encodeName(path).constData(), &info) == 0 &&
                            (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)));
}

imageio::ImageEncoding::Settings StyleOptions::encodingFor(const QString& path) const {
    const auto format = imageio::ImageEncoding::formatForFileName(path).value_or(
        imageio::ImageEncoding::Format::png);
    return {format, imageio::ImageEncoding::isLossy(format) ? quality : std::nullopt};
}

QString StyleOptions::usage() {
    // A new StyleSettings supplies the numbers, so the text follows the defaults when they change.
    // The option list is filled in last, so no later arg() can replace a place marker inside it.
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
%7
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
        .arg(defaults.insetWidth)
        .arg(StyleOptionList::help());
}

}  // namespace tavelo::cli
