#include "imageio/ImageFile.h"

#include <QBuffer>
#include <QImageReader>

#include "imageio/ImageAllocator.h"
#include "imageio/ImageEncoding.h"
#include "imageio/ImageSizeLimit.h"
#include "imageio/OutputFile.h"
#include "imageio/PngChunkFilter.h"
#include "imageio/PngChunks.h"
#include "imageio/PngDecoder.h"

namespace tavelo::imageio {

namespace {

bool isPng(const QByteArray& bytes) {
    return bytes.startsWith(QByteArrayView(reinterpret_cast<const char*>(PngChunks::kSignature),
                                           sizeof PngChunks::kSignature));
}

// What Qt's own build reads, and WebP. Decoders that arrive with further image-format plugins
// (TIFF, TGA, MNG, ...) are never handed a file the program happens upon.
bool readsFormat(const QByteArray& format) {
    static const QByteArrayList known{"png", "jpeg", "jpg", "webp", "gif", "bmp", "ico", "cur",
                                      "pbm", "pgm",  "ppm", "xbm",  "xpm", "svg", "svgz"};
    return known.contains(format.toLower());
}

ImageFile::Loaded readWithQt(const QByteArray& bytes, const char* format) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    if (!readsFormat(reader.format())) {
        return {{}, QStringLiteral("not an image Tavelo can read")};
    }
    reader.setAllocationLimit(ImageFile::kAllocationLimitMegabytes);
    reader.setAutoTransform(true);
    // The header alone tells the size; refuse oversized images before decoding anything.
    const QSize size = reader.size();
    if (size.isValid()) {
        if (auto tooLarge =
                exceedsAllocationLimit(size.width(), size.height(), ImageFile::kLimitBytes)) {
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

}  // namespace

ImageFile::Loaded ImageFile::load(const QString& path, InputFile::Accept accept) {
    InputFile::Read read = InputFile::read(path, kLimitBytes, accept);
    if (!read.error.isEmpty()) {
        return {{}, read.error};
    }
    return decode(read.bytes);
}

ImageFile::Loaded ImageFile::decode(const QByteArray& bytes) {
    if (!isPng(bytes)) {
        return readWithQt(bytes, nullptr);
    }
    // Screenshots are nearly always 8-bit RGB or RGBA PNGs, which decodeCommonPng reads in a
    // fifth of the time libpng takes. Every other PNG goes to Qt without what libpng would
    // spend unbounded time on.
    if (auto decoded = decodeCommonPng(QByteArrayView(bytes), kLimitBytes, allocateImage)) {
        return {std::move(decoded->image), std::move(decoded->error)};
    }
    const PngChunkFilter::Filtered filtered = PngChunkFilter::imageChunks(QByteArrayView(bytes));
    if (!filtered.error.isEmpty()) {
        return {{}, filtered.error};
    }
    return readWithQt(filtered.bytes, "png");
}

std::optional<QString> ImageFile::savePng(const QImage& image, const QString& path) {
    return save(image, path, {});
}

std::optional<QString> ImageFile::save(const QImage& image, const QString& path,
                                       const ImageEncoding::Settings& settings) {
    if (image.isNull()) {
        return QStringLiteral("no image to write");
    }
    return OutputFile::write(path, [&image, &settings](QIODevice& out) {
        return ImageEncoding::encode(image, settings, out);
    });
}

}  // namespace tavelo::imageio
