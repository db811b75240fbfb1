#pragma once

#include <optional>

#include <QImage>
#include <QString>

namespace tavelo::imageio {

// Reading and writing the image files the user gives and keeps.
class ImageFile {
public:
    // Decoding stops before allocating more than this, so a file whose header claims a huge
    // size fails at once. 512 MB holds an 11 000 × 11 000 RGBA image, beyond any screen.
    static constexpr int kAllocationLimitMegabytes = 512;

    struct Loaded {
        QImage image;  // null on failure
        QString error;
    };

    // Loads an image file; on failure the image is null and `error` says why.
    static Loaded load(const QString& path);

    // Writes `image` as PNG through a temporary file renamed into place, so `path` either keeps
    // its old content or holds the whole new file. Returns the reason on failure.
    static std::optional<QString> savePng(const QImage& image, const QString& path);
};

}  // namespace tavelo::imageio
