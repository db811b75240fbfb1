#include "platform/capture/GrimCaptureTool.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

#include "platform/PlatformLoader.h"
#include "platform/process/ToolProcess.h"

namespace tavelo::platform {

namespace {

// The name of the primary output as the compositor calls it, when Qt speaks Wayland itself
// (through XWayland the names are X's and would not match).
QString primaryOutputName() {
    if (PlatformLoader::toolkitDisplayServer() != DisplayServer::wayland) {
        return QString();
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->name() : QString();
}

}  // namespace

GrimCaptureTool::GrimCaptureTool(QString grim, QString slurp)
    : grim_(std::move(grim)), slurp_(std::move(slurp)) {}

void GrimCaptureTool::capture(Region region, const QString& outputPath) {
    // Uncompressed: compressing a whole screen to PNG is most of grim's time, and the file is
    // read back at once (by its content, not its name).
    const QStringList uncompressed{QStringLiteral("-t"), QStringLiteral("ppm")};
    if (region == Region::primaryScreen) {
        const QString output = primaryOutputName();
        QStringList arguments = uncompressed;
        if (!output.isEmpty()) {
            arguments << QStringLiteral("-o") << output;
        }
        ToolProcess::run(grim_, arguments << outputPath);
        return;
    }
    if (slurp_.isEmpty()) {
        return;
    }
    ToolProcess::Options options;
    options.keepOutput = true;
    const ToolProcess::Result selection = ToolProcess::run(slurp_, {}, options);
    // slurp prints "X,Y WxH"; on Escape it prints nothing and fails, and then nothing is written.
    static const QRegularExpression geometry(QStringLiteral(R"(^-?\d+,-?\d+ \d+x\d+$)"));
    const QString area = QString::fromUtf8(selection.output).trimmed();
    if (!selection.exitedNormally || selection.exitCode != 0 || !geometry.match(area).hasMatch()) {
        return;
    }
    ToolProcess::run(grim_, QStringList(uncompressed)
                                << QStringLiteral("-g") << area << outputPath);
}

}  // namespace tavelo::platform
