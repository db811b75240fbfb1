#include "imageio/ImageFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

#include "imageio/ImageAllocator.h"
#include "imageio/ImageSizeLimit.h"
#include "imageio/PngDecoder.h"
#include "imageio/PngEncoder.h"

namespace tavelo::imageio {

namespace {

// Screenshots are nearly always 8-bit RGB or RGBA PNGs, which decodeCommonPng reads in a fifth of
// the time libpng takes. Anything else is left to QImageReader. The file is read rather than
// mapped: a mapped file that shrinks while it is decoded would crash the process.
constexpr qint64 kLimitBytes = qint64(ImageFile::kAllocationLimitMegabytes) * 1024 * 1024;

std::optional<ImageFile::Loaded> loadCommonPng(const QString& path) {
    QFile file(path);
    // A file larger than the limit is no screenshot; Qt reads it piece by piece.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLimitBytes ||
        !file.peek(8).startsWith("\x89PNG\r\n\x1a\n")) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    auto decoded = decodeCommonPng(QByteArrayView(bytes), kLimitBytes, allocateImage);
    if (!decoded) {
        return std::nullopt;
    }
    return ImageFile::Loaded{std::move(decoded->image), std::move(decoded->error)};
}

}  // namespace

ImageFile::Loaded ImageFile::load(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return {{}, QStringLiteral("no such file")};
    }
    if (info.isDir()) {
        return {{}, QStringLiteral("is a directory")};
    }
    if (auto png = loadCommonPng(path)) {
        return *png;
    }
    QImageReader reader(path);
    reader.setAllocationLimit(kAllocationLimitMegabytes);
    reader.setAutoTransform(true);
    // The header alone tells the size; refuse oversized images before decoding anything.
    const QSize size = reader.size();
    if (size.isValid()) {
        if (auto tooLarge = exceedsAllocationLimit(size.width(), size.height(), kLimitBytes)) {
            return {{}, *tooLarge};
        }
    }
    // Decoding into memory of our own lets a large screenshot land in huge pages.
    QImage image;
    if (size.isValid() && (reader.imageFormat() == QImage::Format_RGB32 ||
                           reader.imageFormat() == QImage::Format_ARGB32)) {
        image = allocateImage(size, reader.imageFormat());
    }
    if (!reader.read(&image)) {
        image = QImage();
    }
    if (image.isNull()) {
        const QString reason = reader.error() == QImageReader::UnsupportedFormatError
                                   ? QStringLiteral("not an image Tavelo can read")
                                   : reader.errorString();
        return {{}, reason};
    }
    return {image, {}};
}

std::optional<QString> ImageFile::savePng(const QImage& image, const QString& path) {
    if (image.isNull()) {
        return QStringLiteral("no image to write");
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    if (auto error = encodePng(image, file)) {
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return std::nullopt;
}

}  // namespace tavelo::imageio
