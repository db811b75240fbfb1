#include "cli/StyleJob.h"

#include <sys/stat.h>

#include <QFile>

#include "cli/StyleOptions.h"
#include "imageio/ImageFile.h"
#include "imageio/OutputFile.h"
#include "ocr/TextRecognizerModule.h"
#include "platform/files/SettingsStore.h"
#include "styling/Styling.h"

namespace tavelo::cli {

namespace {

// QPainter's raster engine works in coordinates up to this size.
constexpr int kMaxCanvasSide = 32767;
constexpr qint64 kMaxCanvasBytes = qint64(1) << 30;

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

std::optional<QString> writeOutput(const QImage& styled, const QString& output,
                                   const imageio::ImageEncoding::Settings& encoding) {
    if (output == u"-") {
        return imageio::OutputFile::writeStandardOutput([&styled, &encoding](QIODevice& out) {
            return imageio::ImageEncoding::encode(styled, encoding, out);
        });
    }
    return imageio::ImageFile::save(styled, output, encoding);
}

// Reads the style document into the model; the reason when it cannot.
std::optional<QString> applyDocument(styling::StyleModel& model, const QString& path) {
    const imageio::InputFile::Read read = imageio::InputFile::read(
        path, imageio::ImageFile::kLimitBytes * 2, imageio::InputFile::Accept::alsoStreams);
    if (!read.error.isEmpty()) {
        return read.error;
    }
    QString error;
    const std::optional<QJsonObject> document = styling::StyleDocument::parse(read.bytes, &error);
    if (!document) {
        return error;
    }
    return styling::StyleDocument::read(*document, model);
}

// The error for an area option that misses the screenshot.
QString outsideTheScreenshot(const char* option, const QRect& area, QSize screenshot) {
    return QStringLiteral("%1 %2,%3,%4,%5 lies outside the %6 × %7 screenshot")
        .arg(QLatin1String(option))
        .arg(area.x())
        .arg(area.y())
        .arg(area.width())
        .arg(area.height())
        .arg(screenshot.width())
        .arg(screenshot.height());
}

void applyOptions(styling::StyleModel& model, const StyleOptions& o) {
    using Property = styling::StyleModel::Property;
    // A preset first, as if clicked, so explicit colours can refine it. The user's presets are
    // the ones the editor saved.
    if (o.preset) {
        styling::UserPresets::applyPresetNamed(model, *o.preset, platform::SettingsStore());
    }
    // Before the style, so that --inset-color wins over the border's colour.
    if (o.inset) {
        model.enableInset();
    }
    for (const styling::StyleProperty& row : styling::StyleProperties::all()) {
        if (const auto value = o.style.find(row.property); value != o.style.end()) {
            row.decode(model, value->second);
        }
    }
    if (o.sets(Property::backgroundColor)) {
        model.setBackgroundFill(styling::BackgroundFill::solid);
    }
    if (o.backgroundImage) {
        model.setBackgroundFill(styling::BackgroundFill::image);
    }
    if (o.transparent) {
        model.setBackgroundFill(styling::BackgroundFill::none);
    }
}

}  // namespace

StyleJob::Outcome StyleJob::run(const StyleOptions& o, const QString& input,
                                const QString& output) {
    auto fail = [](const QString& message) { return Outcome{message, {}}; };
    // Replacing the screenshot with its styled copy would lose the original for good.
    if (!o.overwrite && sameFile(input, output)) {
        return fail(
            QStringLiteral("%1 is the input file; use --overwrite to replace it").arg(output));
    }
    const imageio::ImageFile::Loaded loaded =
        imageio::ImageFile::load(input, imageio::InputFile::Accept::alsoStreams);
    if (loaded.image.isNull()) {
        return fail(QStringLiteral("cannot read %1: %2").arg(input, loaded.error));
    }

    styling::StyleModel model(loaded.image);
    if (o.document) {
        if (auto error = applyDocument(model, *o.document)) {
            return fail(QStringLiteral("cannot use document %1: %2").arg(*o.document, *error));
        }
    }
    applyOptions(model, o);
    if (o.backgroundImage) {
        const imageio::ImageFile::Loaded picture = imageio::ImageFile::load(*o.backgroundImage);
        if (picture.image.isNull()) {
            return fail(QStringLiteral("cannot read background image %1: %2")
                            .arg(*o.backgroundImage, picture.error));
        }
        model.setBackgroundImage(picture.image);
    }

    if (o.crop) {
        if (!o.crop->intersects(model.originalImage().rect())) {
            return fail(outsideTheScreenshot("--crop", *o.crop, model.originalImage().size()));
        }
        model.setCrop(*o.crop);
        // The default margins follow the part styled, as they follow a whole screenshot.
        if (!o.sets(styling::StyleModel::Property::padding)) {
            model.setPadding(model.cropArea().width() / 7.0);
        }
        if (!o.sets(styling::StyleModel::Property::verticalPadding)) {
            model.setVerticalPadding(model.cropArea().height() / 7.0);
        }
    }

    const styling::CanvasGeometry geometry = styling::CanvasGeometry::of(model.settings());
    // The composition is drawn at the canvas's size, then scaled once to the output's.
    for (const QSize size : {geometry.canvas, geometry.output}) {
        if (size.width() > kMaxCanvasSide || size.height() > kMaxCanvasSide ||
            qint64(size.width()) * size.height() * 4 > kMaxCanvasBytes) {
            return fail(QStringLiteral("the styled image would be %1 × %2 pixels, too large")
                            .arg(size.width())
                            .arg(size.height()));
        }
    }
    const QSize canvas = geometry.output;

    std::vector<QRect> found;
    if (o.redact) {
        // The text is read from the screenshot itself, so the style cannot change what is found.
        // An unboxed copy written as if redacted would leak what the user asked to hide, so a
        // failed recognition fails the command. The recogniser spreads its work over the cores
        // itself; this thread just waits for it.
        const styling::SensitiveLines boxes =
            styling::findSensitiveLines(model.originalImage(), ocr::TextRecognizerModule::shared());
        if (!boxes) {
            return fail(QStringLiteral("cannot redact: text recognition failed"));
        }
        found = *boxes;
    }
    const QRect screenshotArea(QPoint(0, 0), model.originalImage().size());
    for (const QRect& box : o.redactionBoxes) {
        if (!box.intersects(screenshotArea)) {
            return fail(outsideTheScreenshot("--redact-box", box, screenshotArea.size()));
        }
        found.push_back(box & screenshotArea);
    }
    if (o.redact || !o.redactionBoxes.empty()) {
        // The document's own boxes stay, with the ones found or given added.
        std::vector<QRect> boxes = model.redactionBoxes();
        boxes.insert(boxes.end(), found.begin(), found.end());
        model.setRedactionBoxes(std::move(boxes));
    }

    const QImage styled = model.styledImage();
    if (styled.isNull()) {
        return fail(QStringLiteral("cannot render a %1 × %2 image: out of memory")
                        .arg(canvas.width())
                        .arg(canvas.height()));
    }
    if (auto error = writeOutput(styled, output, o.encodingFor(output))) {
        return fail(QStringLiteral("cannot write %1: %2").arg(output, *error));
    }
    return {std::nullopt, geometry};
}

}  // namespace tavelo::cli
