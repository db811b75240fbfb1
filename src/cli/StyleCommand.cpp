#include "cli/StyleCommand.h"

#include <cstdio>
#include <memory>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include "cli/QuietStderr.h"
#include "cli/StyleOptions.h"
#include "imageio/ImageFile.h"
#include "imageio/OutputFile.h"
#include "imageio/PngEncoder.h"
#include "ocr/TextRecognizerModule.h"
#include "platform/ControlCharacters.h"
#include "platform/files/SettingsStore.h"
#include "styling/AppState.h"
#include "styling/CanvasGeometry.h"
#include "styling/Palette.h"
#include "styling/PreviewViewModel.h"
#include "styling/SensitiveTextRedaction.h"
#include "styling/UserPresets.h"

namespace tavelo::cli {

namespace {

// QPainter's raster engine works in coordinates up to this size.
constexpr int kMaxCanvasSide = 32767;
constexpr qint64 kMaxCanvasBytes = qint64(1) << 30;

int fail(const QString& message) {
    std::fprintf(stderr, "tavelo: %s\n",
                 qUtf8Printable(platform::escapeControlCharacters(message)));
    return 1;
}

// Whether `output` names the file `input` names, through links of either kind.
bool sameFile(const QString& input, const QString& output) {
    if (input == u"-" || output == u"-") {
        return false;
    }
    struct stat in {};
    struct stat out {};
    return ::stat(QFile::encodeName(input).constData(), &in) == 0 &&
           ::stat(QFile::encodeName(output).constData(), &out) == 0 && in.st_dev == out.st_dev &&
           in.st_ino == out.st_ino;
}

std::optional<QString> writeOutput(const QImage& styled, const QString& output) {
    if (output == u"-") {
        return imageio::OutputFile::writeStandardOutput(
            [&styled](QIODevice& out) { return imageio::encodePng(styled, out); });
    }
    return imageio::ImageFile::savePng(styled, output);
}

void applyOptions(styling::PreviewViewModel& model, const StyleOptions& o) {
    // A preset first, as if clicked, so explicit colours can refine it. The user's presets are
    // the ones the editor saved.
    if (o.preset) {
        styling::UserPresets::applyPresetNamed(model, *o.preset, platform::SettingsStore());
    }
    if (o.padding)
        model.setPadding(*o.padding);
    if (o.verticalPadding)
        model.setVerticalPadding(*o.verticalPadding);
    if (o.insetWidth)
        model.setInsetWidth(*o.insetWidth);
    if (o.cornerRadius)
        model.setCornerRadius(*o.cornerRadius);
    if (o.shadowBlur)
        model.setShadowBlur(*o.shadowBlur);
    if (o.shadowOffset)
        model.setShadowOffset(*o.shadowOffset);
    if (o.startColor)
        model.setStartColor(*o.startColor);
    if (o.endColor)
        model.setEndColor(*o.endColor);
    if (o.angle)
        model.setGradientAngle(*o.angle);
    if (o.mesh)
        model.setUseMeshGradient(true);
    if (o.meshColors)
        model.setMeshGradientColors(*o.meshColors);
    if (o.blur)
        model.setUseBlurredBackground(true);
    if (o.blurRadius)
        model.setBlurRadius(*o.blurRadius);
    if (o.inset)
        model.enableInset();
    if (o.insetColor)
        model.setInsetColor(*o.insetColor);
}

}  // namespace

// Qt's own diagnostics (decoder warnings, platform notes) would add lines to the one-line error
// this command promises; its failures are reported through return values instead.
static void dropQtMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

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
    // Replacing the screenshot with its styled copy would lose the original for good.
    if (!o.overwrite && sameFile(o.input, o.output)) {
        return fail(
            QStringLiteral("%1 is the input file; use --overwrite to replace it").arg(o.output));
    }
    // Text needs the GUI side of Qt; drawing without a display works on the offscreen platform.
    // Only the watermark draws text, so plain runs skip the platform start-up.
    std::unique_ptr<QCoreApplication> app;
    if (o.watermark) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "tavelo";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }

    const imageio::ImageFile::Loaded loaded = [&] {
        const QuietStderr quiet;
        return imageio::ImageFile::load(o.input, imageio::InputFile::Accept::alsoStreams);
    }();
    if (loaded.image.isNull()) {
        return fail(QStringLiteral("cannot read %1: %2").arg(o.input, loaded.error));
    }

    styling::PreviewViewModel model(loaded.image);
    applyOptions(model, o);
    styling::AppState::shared().setShowWatermark(o.watermark);

    const styling::CanvasGeometry geometry = styling::CanvasGeometry::of(model.settings());
    const QSize canvas = geometry.canvas;
    if (canvas.width() > kMaxCanvasSide || canvas.height() > kMaxCanvasSide ||
        qint64(canvas.width()) * canvas.height() * 4 > kMaxCanvasBytes) {
        return fail(QStringLiteral("the styled image would be %1 × %2 pixels, too large")
                        .arg(canvas.width())
                        .arg(canvas.height()));
    }

    std::vector<QRect> found;
    if (o.redact) {
        // The text is read from the screenshot itself, so the style cannot change what is found.
        // An unboxed copy written as if redacted would leak what the user asked to hide, so a
        // failed recognition fails the command. The recogniser spreads its work over the cores
        // itself; this thread just waits for it.
        const styling::SensitiveLines boxes = [&] {
            const QuietStderr quiet;
            return styling::findSensitiveLines(model.originalImage(),
                                               ocr::TextRecognizerModule::shared());
        }();
        if (!boxes) {
            return fail(QStringLiteral("cannot redact: text recognition failed"));
        }
        found = *boxes;
    }
    const QRect screenshotArea(QPoint(0, 0), model.originalImage().size());
    for (const QRect& box : o.redactionBoxes) {
        if (!box.intersects(screenshotArea)) {
            return fail(
                QStringLiteral("--redact-box %1,%2,%3,%4 lies outside the %5 × %6 screenshot")
                    .arg(box.x())
                    .arg(box.y())
                    .arg(box.width())
                    .arg(box.height())
                    .arg(screenshotArea.width())
                    .arg(screenshotArea.height()));
        }
        found.push_back(box & screenshotArea);
    }
    model.setRedactionBoxes(std::move(found));
    if (o.redactionColor) {
        model.setRedactionColor(*o.redactionColor);
    }

    const QImage styled = model.styledImage();
    if (styled.isNull()) {
        return fail(QStringLiteral("cannot render a %1 × %2 image: out of memory")
                        .arg(canvas.width())
                        .arg(canvas.height()));
    }
    if (auto error = writeOutput(styled, o.output)) {
        return fail(QStringLiteral("cannot write %1: %2").arg(o.output, *error));
    }

    if (o.json) {
        const QRect s = geometry.screenshot;
        std::printf("{\"canvas\":[%d,%d],\"screenshot\":[%d,%d,%d,%d]}\n", canvas.width(),
                    canvas.height(), s.x(), s.y(), s.width(), s.height());
    }
    return 0;
}

}  // namespace tavelo::cli
