#pragma once

#include <optional>

#include <QString>

class QImage;
class QIODevice;

namespace tavelo::imageio {

// The file formats a picture is written in, chosen by the name it is written to.
class ImageEncoding {
public:
    enum class Format { png, jpeg, webp };

    struct Settings {
        Format format = Format::png;
        // 0 to 100 for JPEG and WebP; without it JPEG uses kDefaultJpegQuality and WebP is
        // written lossless, as a screenshot's text and edges deserve.
        std::optional<int> quality;
    };

    static constexpr int kDefaultJpegQuality = 90;

    // The format a file name's extension asks for (case ignored): .png, .jpg, .jpeg, .webp; a
    // name without one is PNG. Nothing for any other extension.
    static std::optional<Format> formatForFileName(const QString& name);
    // The usual extension of `format`, without the dot.
    static QString extension(Format format);
    // Whether `format` takes a quality.
    static bool isLossy(Format format) { return format != Format::png; }

    // Encodes `image` into `out`, open for writing. Formats without alpha get the picture over
    // white. Returns the reason on failure.
    static std::optional<QString> encode(const QImage& image, const Settings& settings,
                                         QIODevice& out);
};

}  // namespace tavelo::imageio
