#include "cli/StyleCommand.h"

#include <cstdio>
#include <memory>

#include <QCoreApplication>
#include <QGuiApplication>

#include "cli/QuietStderr.h"
#include "cli/StyleBatch.h"
#include "cli/StyleJob.h"
#include "cli/StyleOptions.h"
#include "platform/ControlCharacters.h"
#include "styling/AppState.h"

namespace tavelo::cli {

namespace {

// Qt's own diagnostics (decoder warnings, platform notes) would add lines to the one-line error
// this command promises; its failures are reported through return values instead.
void dropQtMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

int StyleCommand::run(const QStringList& arguments) {
    qInstallMessageHandler(dropQtMessages);
    const StyleOptions::Parsed parsed = StyleOptions::parse(arguments);
    if (parsed.error) {
        std::fprintf(stderr, "tavelo style: %s (see tavelo style --help)\n",
                     qUtf8Printable(platform::escapeControlCharacters(parsed.error->message)));
        return parsed.error->kind == StyleOptions::Error::Kind::usage ? 2 : 1;
    }
    const StyleOptions& o = *parsed.options;
    if (o.help) {
        std::fputs(qUtf8Printable(StyleOptions::usage()), stdout);
        return 0;
    }
    // Text needs the GUI side of Qt; drawing without a display works on the offscreen platform.
    // Only the watermark and a document's annotations draw text, so plain runs skip the platform
    // start-up.
    std::unique_ptr<QCoreApplication> app;
    if (o.watermark || o.document) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "tavelo";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    styling::AppState::shared().setShowWatermark(o.watermark);

    // Decoders and the text recogniser print their own chatter; the command's lines go through
    // the silencer to the real standard error.
    const QuietStderr quiet;
    if (!o.outputDir.isEmpty()) {
        return StyleBatch::run(o, quiet);
    }
    const StyleJob::Outcome outcome = StyleJob::run(o, o.inputs.first(), o.output);
    if (outcome.error) {
        quiet.report(QStringLiteral("tavelo: %1").arg(*outcome.error));
        return 1;
    }
    if (o.json) {
        const styling::CanvasGeometry& geometry = outcome.geometry;
        const QRect s = geometry.screenshotInOutput();
        const QSize out = geometry.output;
        // QString formats the scale with a point whatever the C locale says.
        const QString scale =
            QString::number(double(out.width()) / geometry.canvas.width(), 'g', 6);
        std::printf("{\"canvas\":[%d,%d],\"screenshot\":[%d,%d,%d,%d],\"scale\":%s}\n", out.width(),
                    out.height(), s.x(), s.y(), s.width(), s.height(), qUtf8Printable(scale));
    }
    return 0;
}

}  // namespace tavelo::cli
