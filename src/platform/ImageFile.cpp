/*
 * Reads images under a memory limit and writes PNG files, reporting failures as text for the
 * caller to show. Saving goes through a temporary file that replaces the target only on commit, so
 * a failed encoding leaves an existing file as it was.
 */
#include "platform/ImageFile.h"

#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

#include "platform/PngEncoder.h"

namespace tavelo::platform {

ImageFile::Loaded ImageFile::load(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        return {{}, QStringLiteral("no such file")};
    }
    if (info.isDir()) {
        return {{}, QStringLiteral("is a directory")};
    }
    QImageReader reader(path);
    reader.setAllocationLimit(kAllocationLimitMegabytes);
    // Applies the orientation stored in the file, so photos come out upright.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        // The reader's own message stands unless a case below explains more. The size estimate
        // takes four bytes per pixel in 64 bits: 30000 × 30000 pixels make 3,600,000,000 bytes,
        // too many for an int.
        QString reason = reader.errorString();
        if (reader.error() == QImageReader::UnsupportedFormatError) {
            reason = QStringLiteral("not an image Tavelo can read");
        } else if (reader.size().isValid() &&
                   qint64(reader.size().width()) * reader.size().height() * 4 >
                       qint64(kAllocationLimitMegabytes) * 1024 * 1024) {
            reason = QStringLiteral("image of %1 × %2 pixels is larger than the %3 MB limit")
                         .arg(reader.size().width())
                         .arg(reader.size().height())
                         .arg(kAllocationLimitMegabytes);
        }
        return {{}, reason};
    }
    return {image, {}};
}

std::optional<QString> ImageFile::savePng(const QImage& image, const QString& path)
{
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

}  // namespace tavelo::platform
