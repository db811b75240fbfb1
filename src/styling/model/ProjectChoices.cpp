/*
 * Converts the watermark switch and the redaction choices between an editor's live state and two
 * optional keys of a project's JSON. of() takes a snapshot, writeInto() merges it into a document,
 * and read() checks those keys and builds the choices again. Both directions share the key
 * constants and the two rects() helpers, so a change to the stored form has to be made on both
 * sides.
 */
#include "styling/model/ProjectChoices.h"

#include <QJsonArray>

#include "styling/model/JsonValues.h"
#include "styling/redaction/ScreenshotRedaction.h"

namespace tavelo::styling {

namespace {

const QString kWatermark = QStringLiteral("watermark");
const QString kRedaction = QStringLiteral("redaction");
const QString kOn = QStringLiteral("on");
const QString kFoundOff = QStringLiteral("foundOff");
const QString kDrawn = QStringLiteral("drawn");

QJsonArray rects(const std::vector<QRect>& boxes) {
    QJsonArray array;
    for (const QRect& box : boxes) {
        array.append(JsonValues::rect(box));
    }
    return array;
}

// A missing list counts as an empty one, while a single bad entry fails the whole list. For
// example, [[0, 0, 10, 5], [3, 3, 0, 4]] gives nothing, because the second box has width 0.
std::optional<std::vector<QRect>> rects(const QJsonValue& value) {
    std::vector<QRect> boxes;
    if (value.isUndefined()) {
        return boxes;
    }
    if (!value.isArray()) {
        return std::nullopt;
    }
    for (const QJsonValue& item : value.toArray()) {
        const std::optional<QRect> box = JsonValues::rect(item);
        if (!box || box->width() <= 0 || box->height() <= 0) {
            return std::nullopt;
        }
        boxes.push_back(*box);
    }
    return boxes;
}

}  // namespace

ProjectChoices ProjectChoices::of(const ScreenshotRedaction& redaction, bool watermark) {
    Redaction kept;
    kept.on = redaction.redactSensitiveText();
    // Saved while the text is still being read, the lines the project had clicked off stay off.
    kept.foundOff = redaction.switchedOffBoxes();
    kept.drawn = redaction.manualBoxes();
    return {watermark, kept};
}

void ProjectChoices::writeInto(QJsonObject& document) const {
    // An unset part leaves its key in the document as it was; it does not remove it.
    if (watermark) {
        document.insert(kWatermark, *watermark);
    }
    if (redaction) {
        document.insert(kRedaction, QJsonObject{{kOn, redaction->on},
                                                {kFoundOff, rects(redaction->foundOff)},
                                                {kDrawn, rects(redaction->drawn)}});
    }
}

std::optional<ProjectChoices> ProjectChoices::read(const QJsonObject& document, QString* error) {
    ProjectChoices choices;
    const QJsonValue watermark = document.value(kWatermark);
    // JSON null is not undefined, so a null here is reported as an error and not taken as absent.
    if (!watermark.isUndefined()) {
        if (!watermark.isBool()) {
            *error = QStringLiteral("invalid value for watermark: expected true or false");
            return std::nullopt;
        }
        choices.watermark = watermark.toBool();
    }
    const QJsonValue redaction = document.value(kRedaction);
    if (redaction.isUndefined()) {
        return choices;
    }
    if (!redaction.isObject()) {
        *error = QStringLiteral("redaction is not an object");
        return std::nullopt;
    }
    const QJsonObject object = redaction.toObject();
    Redaction read;
    const QJsonValue on = object.value(kOn);
    if (!on.isUndefined() && !on.isBool()) {
        *error = QStringLiteral("invalid value for redaction.on: expected true or false");
        return std::nullopt;
    }
    // A redaction object without "on" reads as off.
    read.on = on.toBool(false);
    // Each key is paired with a pointer into `read`, so both lists go through the same check and
    // error text. `read` reaches the result only after the loop, once both have passed.
    for (auto [key, boxes] :
         {std::pair{kFoundOff, &read.foundOff}, std::pair{kDrawn, &read.drawn}}) {
        std::optional<std::vector<QRect>> list = rects(object.value(key));
        if (!list) {
            *error = QStringLiteral(
                         "invalid value for redaction.%1: expected a list of "
                         "[x, y, w, h] in whole pixels")
                         .arg(key);
            return std::nullopt;
        }
        *boxes = std::move(*list);
    }
    choices.redaction = std::move(read);
    return choices;
}

}  // namespace tavelo::styling
