/*
 * Delivers one capture to standard output, to a file, or to both in that order. The two steps are
 * independent, but a failed stream write returns at once, so no file is written after it. Each
 * failure comes back as text in the result, and the saved path is filled in only after the file
 * save succeeds.
 */
#include "app/CaptureOutput.h"

#include <QFileInfo>

#include "editor/export/ExportFileName.h"
#include "imageio/ImageEncoding.h"
#include "imageio/ImageFile.h"
#include "imageio/OutputFile.h"
#include "imageio/PngEncoder.h"
#include "styling/Styling.h"

namespace tavelo::app {

CaptureOutput::Written CaptureOutput::write(const QImage& capture,
                                            const cli::CaptureOptions& options) {
    Written written;
    if (options.raw) {
        if (auto error = imageio::OutputFile::writeStandardOutput(
                [&capture](QIODevice& out) { return imageio::encodePng(capture, out); })) {
            written.error = QStringLiteral("cannot write to standard output: %1").arg(*error);
            return written;
        }
    }
    if (options.path.isEmpty()) {
        return written;
    }
    const QString target =
        QFileInfo(options.path).isDir()
            ? editor::ExportFileName::freePath(options.path, editor::ExportFileName::styledPrefix,
                                               editor::ExportFileName::now())
            : options.path;
    // Styling starts from the untouched capture, so the raw output never carries it. A null image
    // means the styling failed, and returning here keeps it from reaching the encoder.
    const QImage styled = styling::StyleModel(capture).styledImage();
    if (styled.isNull()) {
        written.error = QStringLiteral("cannot style a %1 × %2 screenshot: out of memory")
                            .arg(capture.width())
                            .arg(capture.height());
        return written;
    }
    // The format follows the target's name; a name that yields none is saved as PNG.
    const imageio::ImageEncoding::Settings encoding{
        imageio::ImageEncoding::formatForFileName(target).value_or(
            imageio::ImageEncoding::Format::png),
        std::nullopt};
    if (auto error = imageio::ImageFile::save(styled, target, encoding)) {
        written.error = QStringLiteral("cannot write %1: %2").arg(target, *error);
        return written;
    }
    written.savedPath = target;
    return written;
}

}  // namespace tavelo::app
