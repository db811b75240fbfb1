#pragma once

#include <optional>

#include <QByteArray>
#include <QImage>
#include <QString>

#include "imageio/ImageEncoding.h"
#include "imageio/InputFile.h"

namespace tavelo::imageio {

// Reading and writing the image files the user gives and keeps.
class ImageFile {
public:
    // Decoding stops before allocating more than this, so a file whose header claims a huge
    // size fails at once. 512 MB holds an 11 000 × 11 000 RGBA image, beyond any screen. No
    // picture file is larger either, so reading stops there too.
    static constexpr int kAllocationLimitMegabytes = 512;
    static constexpr qint64 kLimitBytes = qint64(kAllocationLimitMegabytes) * 1024 * 1024;

    struct Loaded {
        QImage image;  // null on failure
        QString error;
    };

    // Loads an image file; on failure the image is null and `error` says why. Only a regular
    // file is read unless `accept` allows the streams a user names on the command line.
    static Loaded load(const QString& path,
                       InputFile::Accept accept = InputFile::Accept::regularFiles);

    // Decodes the bytes of an image file.
    static Loaded decode(const QByteArray& bytes);

    // Writes `image` as PNG. A regular file (or a new path) is written through a temporary file
    // renamed into place, so `path` either keeps its old content or holds the whole new file.
    // A FIFO or a character device is written into directly: replacing it would break whoever
    // reads from it. Returns the reason on failure.
    static std::optional<QString> savePng(const QImage& image, const QString& path);
    // The same in the format and quality `settings` give.
    static std::optional<QString> save(const QImage& image, const QString& path,
                                       const ImageEncoding::Settings& settings);
};

}  // namespace tavelo::imageio
