#include "platform/clipboard/WlCopyClipboardWriter.h"

#include <QBuffer>
#include <QImage>
#include <QString>

#include "imageio/PngEncoder.h"
#include "platform/process/ToolProcess.h"

namespace tavelo::platform {

namespace {

// wl-copy returns as soon as it has read the data and handed the clipboard to its background
// process; a compositor that never answers must not hold the program.
constexpr int kTimeoutMilliseconds = 10000;

}  // namespace

WlCopyClipboardWriter::WlCopyClipboardWriter(QString wlCopy) : wlCopy_(std::move(wlCopy)) {}

bool WlCopyClipboardWriter::writeImage(const QImage& image) {
    if (image.isNull()) {
        return false;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (imageio::encodePng(image, buffer).has_value()) {
        return false;
    }
    ToolProcess::Options options;
    options.input = png;
    options.timeoutMilliseconds = kTimeoutMilliseconds;
    const ToolProcess::Result result =
        ToolProcess::run(wlCopy_, {QStringLiteral("--type"), QStringLiteral("image/png")}, options);
    return result.exitedNormally && result.exitCode == 0;
}

bool WlCopyClipboardWriter::writeText(const QString& text) {
    ToolProcess::Options options;
    options.input = text.toUtf8();
    options.timeoutMilliseconds = kTimeoutMilliseconds;
    const ToolProcess::Result result = ToolProcess::run(
        wlCopy_, {QStringLiteral("--type"), QStringLiteral("text/plain;charset=utf-8")}, options);
    return result.exitedNormally && result.exitCode == 0;
}

}  // namespace tavelo::platform
