/*
 * Turns a picture into the bytes of a PNG, JPEG or WebP file on a device the caller has opened. A
 * file name's suffix gives the format, and encoding branches on it: JPEG is flattened first, JPEG
 * and WebP go through Qt's image writer, and PNG goes to encodePng. Failures come back as a text,
 * and an empty optional means success.
 */
#include "imageio/ImageEncoding.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include "imageio/PngEncoder.h"

namespace tavelo::imageio {

namespace {

// WebP's encoder reads this quality as "lossless" (Qt's plugin passes 100 and above on so).
constexpr int kWebpLossless = 100;

// JPEG keeps no alpha: a transparent corner would turn black, so it is laid over white.
QImage withoutAlpha(const QImage& image) {
    if (!image.hasAlphaChannel()) {
        return image;
    }
    QImage flat(image.size(), QImage::Format_RGB32);
    // A QImage whose memory cannot be had is null; handing it on lets encode() report "out of
    // memory".
    if (flat.isNull()) {
        return flat;
    }
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

std::optional<QString> encodeWithQt(const QImage& image, const char* format, int quality,
                                    QIODevice& out) {
    QImageWriter writer(&out, format);
    if (!writer.canWrite()) {
        return QStringLiteral("cannot write %1 pictures (is Qt's %1 image plugin installed?)")
            .arg(QString::fromLatin1(format).toUpper());
    }
    writer.setQuality(quality);
    if (!writer.write(image)) {
        return writer.errorString();
    }
    return std::nullopt;
}

}  // namespace

std::optional<ImageEncoding::Format> ImageEncoding::formatForFileName(const QString& name) {
    const QString suffix = QFileInfo(name).suffix().toLower();
    // suffix() takes what follows the last dot, so "shot.old.PNG" gives "png" and "shot" gives
    // nothing, which also means PNG.
    if (suffix.isEmpty() || suffix == u"png") {
        return Format::png;
    }
    if (suffix == u"jpg" || suffix == u"jpeg") {
        return Format::jpeg;
    }
    if (suffix == u"webp") {
        return Format::webp;
    }
    return std::nullopt;
}

QString ImageEncoding::extension(Format format) {
    switch (format) {
        case Format::jpeg:
            return QStringLiteral("jpg");
        case Format::webp:
            return QStringLiteral("webp");
        // PNG leaves the switch for the return below it, so each path through the function returns
        // a value.
        case Format::png:
            break;
    }
    return QStringLiteral("png");
}

std::optional<QString> ImageEncoding::encode(const QImage& image, const Settings& settings,
                                             QIODevice& out) {
    if (image.isNull()) {
        return QStringLiteral("no image to write");
    }
    switch (settings.format) {
        case Format::jpeg: {
            const QImage flat = withoutAlpha(image);
            if (flat.isNull()) {
                return QStringLiteral("out of memory");
            }
            return encodeWithQt(flat, "jpeg", settings.quality.value_or(kDefaultJpegQuality), out);
        }
        case Format::webp:
            // Capped at the lossless mark: no quality gives 100, 150 becomes 100, and 80 stays 80
            // and is lossy.
            return encodeWithQt(image, "webp",
                                std::min(settings.quality.value_or(kWebpLossless), kWebpLossless),
                                out);
        case Format::png:
            break;
    }
    return encodePng(image, out);
}

}  // namespace tavelo::imageio
