#pragma once

#include <map>
#include <optional>
#include <vector>

#include <QJsonValue>
#include <QRect>
#include <QString>
#include <QStringList>

#include "imageio/ImageEncoding.h"
#include "styling/Styling.h"

namespace tavelo::cli {

// The options of `tavelo style`; every unset option keeps the value of a new style model.
struct StyleOptions {
    // One input, or several with outputDir.
    QStringList inputs;
    QString output;
    // Where each of several inputs is written under its own base name.
    QString outputDir;
    // Format and quality of the output; the format follows OUTPUT's extension, or for outputDir
    // each input's own.
    std::optional<int> quality;
    // The style properties given, each as its stored value; applied in the order of
    // StyleProperties::all(), after --preset and --inset.
    std::map<styling::StyleModel::Property, QJsonValue> style;
    std::optional<QString> preset;
    // Switches the inset border on in the screenshot's own border colour.
    bool inset = false;
    // Backgrounds beside the gradients: a picture file, or none at all.
    std::optional<QString> backgroundImage;
    bool transparent = false;
    bool watermark = false;
    bool redact = false;
    // The part of the screenshot styled (--crop), in its pixels.
    std::optional<QRect> crop;
    // Boxes of the user's own, in screenshot pixels (--redact-box, repeatable).
    std::vector<QRect> redactionBoxes;
    // A style document (or a .tavelo project, whose screenshot is ignored) read before the other
    // options, which refine it.
    std::optional<QString> document;
    // Lets OUTPUT be the INPUT file itself (or a link to it).
    bool overwrite = false;
    bool json = false;
    bool help = false;

    // What went wrong while parsing: a usage error (unknown option, missing value or argument)
    // or a bad value; the message is one line without a trailing newline.
    struct Error {
        enum class Kind { usage, badValue };
        Kind kind;
        QString message;

        static Error usage(const QString& message) { return {Kind::usage, message}; }
        static Error badValue(const QString& option, const QString& value,
                              const QString& expected) {
            return {Kind::badValue, QStringLiteral("invalid value '%1' for %2: expected %3")
                                        .arg(value, option, expected)};
        }
    };

    struct Parsed;
    static Parsed parse(const QStringList& arguments);

    // The file name an input gets in outputDir: its own when its extension names an output
    // format, else its base name with ".png".
    static QString outputNameFor(const QString& input);
    // Whether `path` is standard output ("-") or a FIFO or device, written into as it is.
    static bool isStream(const QString& path);
    // How the picture written to `path` is encoded.
    imageio::ImageEncoding::Settings encodingFor(const QString& path) const;

    bool sets(styling::StyleModel::Property property) const { return style.count(property) > 0; }

    static QString usage();
};

struct StyleOptions::Parsed {
    std::optional<StyleOptions> options;
    std::optional<Error> error;
};

}  // namespace tavelo::cli
