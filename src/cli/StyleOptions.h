#pragma once

#include <optional>
#include <vector>

#include <QPointF>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "imageio/ImageEncoding.h"
#include "styling/model/CanvasAlignment.h"
#include "styling/presets/Color.h"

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
    std::optional<double> padding;
    std::optional<double> verticalPadding;
    std::optional<double> insetWidth;
    std::optional<double> cornerRadius;
    std::optional<double> shadowBlur;
    std::optional<QSizeF> shadowOffset;
    std::optional<styling::Color> startColor;
    std::optional<styling::Color> endColor;
    std::optional<double> angle;
    bool mesh = false;
    std::optional<std::vector<styling::Color>> meshColors;
    std::optional<QString> preset;
    bool blur = false;
    std::optional<double> blurRadius;
    bool inset = false;
    std::optional<styling::Color> insetColor;
    // Backgrounds beside the gradients: a solid colour (also the bars beside a fitted picture),
    // a picture file, or none at all; grain in percent over any of them.
    std::optional<styling::Color> backgroundColor;
    std::optional<QString> backgroundImage;
    bool backgroundFit = false;
    std::optional<double> backgroundBlur;
    bool transparent = false;
    std::optional<double> noise;
    // The canvas's shape (an empty size for Auto), a fixed output size, and the screenshot's
    // place in the room the shape adds.
    std::optional<QSizeF> aspect;
    std::optional<QSize> size;
    std::optional<styling::CanvasAlignment> align;
    std::optional<QPointF> offset;
    bool watermark = false;
    bool redact = false;
    std::optional<styling::Color> redactionColor;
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

    static QString usage();
};

struct StyleOptions::Parsed {
    std::optional<StyleOptions> options;
    std::optional<Error> error;
};

// Reads a colour option: a colour string ("#RRGGBB", "#AARRGGBB", the "#" optional) or the name
// of a palette colour ("blue", "purple", ...).
std::optional<styling::Color> parseColorOption(const QString& text);

}  // namespace tavelo::cli
