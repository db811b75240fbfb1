#include "platform/capture/GrimScreenReader.h"

#include "platform/PlatformLoader.h"
#include "platform/process/ToolProcess.h"

namespace tavelo::platform {

namespace {

// A whole output takes grim well under a second; one that hangs must not hold the program.
constexpr int kReadTimeoutMilliseconds = 10 * 1000;

// The outputs by the names the compositor gives them, which Qt knows only when it speaks
// Wayland itself (through XWayland the names are X's and would not match).
std::vector<ScreenArea> namedOutputs() {
    if (PlatformLoader::toolkitDisplayServer() != DisplayServer::wayland) {
        return {};
    }
    return ScreenArea::current();
}

}  // namespace

GrimScreenReader::GrimScreenReader(QString grim) : grim_(std::move(grim)) {}

QImage GrimScreenReader::readOutput(const QString& output) {
    if (refused_ || grim_.isEmpty()) {
        return QImage();
    }
    QStringList arguments{QStringLiteral("-t"), QStringLiteral("ppm")};
    if (!output.isEmpty()) {
        arguments << QStringLiteral("-o") << output;
    }
    arguments << QStringLiteral("-");
    ToolProcess::Options options;
    options.keepOutput = true;
    options.timeoutMilliseconds = kReadTimeoutMilliseconds;
    const ToolProcess::Result result = ToolProcess::run(grim_, arguments, options);
    if (!result.started || !result.exitedNormally || result.exitCode != 0) {
        refused_ = result.started && result.exitedNormally;
        return QImage();
    }
    QImage image = QImage::fromData(result.output, "PPM");
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

QImage GrimScreenReader::readPrimaryScreen() {
    const std::vector<ScreenArea> outputs = namedOutputs();
    return readOutput(outputs.empty() ? QString() : outputs.front().name);
}

std::vector<ScreenPixels> GrimScreenReader::readScreens() {
    std::vector<ScreenPixels> read;
    for (const ScreenArea& output : namedOutputs()) {
        QImage image = readOutput(output.name);
        if (image.isNull()) {
            return {};
        }
        ScreenArea area = output;
        // The compositor's pixels are the truth; Qt's rounding of a fractional scale may differ.
        area.pixels.setSize(image.size());
        read.push_back({area, std::move(image)});
    }
    return read;
}

}  // namespace tavelo::platform
