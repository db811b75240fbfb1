/*
 * Maps a model to a versioned JSON document and back, leaving the style and annotation contents to
 * their codecs. parse() turns bytes into an object, and read() checks it and applies it to a
 * model. read() also leaves the document in the model's keptDocument; given back to write() as
 * `kept`, it carries unknown keys through a save.
 */
#include "styling/model/StyleDocument.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include "styling/annotations/AnnotationCodec.h"
#include "styling/model/StyleCodec.h"
#include "styling/model/StyleModel.h"

namespace tavelo::styling {

namespace {

const QString kFormat = QStringLiteral("format");
const QString kVersion = QStringLiteral("version");
const QString kStyle = QStringLiteral("style");
const QString kAnnotations = QStringLiteral("annotations");

}  // namespace

QJsonObject StyleDocument::write(const StyleModel& model, const QJsonObject& kept) {
    QJsonObject document = kept;
    document.insert(kFormat, formatName);
    document.insert(kVersion, currentVersion);
    // The old style object goes in as the base, so its unknown keys survive; a missing one becomes
    // an empty object.
    document.insert(kStyle, StyleCodec::encode(model, kept.value(kStyle).toObject()));
    document.insert(kAnnotations, AnnotationCodec::encode(model.annotations()));
    return document;
}

std::optional<QString> StyleDocument::read(const QJsonObject& document, StyleModel& model) {
    if (document.value(kFormat).toString() != formatName) {
        return QStringLiteral("not a Tavelo document (no \"format\": \"tavelo\")");
    }
    const QJsonValue version = document.value(kVersion);
    // JSON numbers are doubles, so whole numbers are checked by hand: 1 passes, while 1.5, 0 and
    // "1" do not.
    if (!version.isDouble() || version.toDouble() != std::floor(version.toDouble()) ||
        version.toDouble() < 1) {
        return QStringLiteral("the document has no valid version");
    }
    if (version.toDouble() > currentVersion) {
        return QStringLiteral("the document is of version %1; this Tavelo reads up to %2")
            .arg(version.toDouble())
            .arg(currentVersion);
    }
    const QJsonValue style = document.value(kStyle);
    if (!style.isUndefined() && !style.isObject()) {
        return QStringLiteral("style is not an object");
    }
    const QJsonValue annotations = document.value(kAnnotations);
    if (!annotations.isUndefined() && !annotations.isArray()) {
        return QStringLiteral("annotations is not a list");
    }
    QString error;
    // A missing list is decoded as an empty array, so the model's earlier annotations are
    // replaced, whereas a missing style key leaves its value alone.
    const auto items = AnnotationCodec::decode(annotations.toArray(), &error);
    if (!items) {
        return error;
    }
    // This is the last step that can fail, and it leaves the model alone when it does. Setting the
    // annotations before it would leave a half-read document in the model.
    if (auto styleError = StyleCodec::decode(style.toObject(), model)) {
        return styleError;
    }
    model.setAnnotations(*items);
    model.keptDocument = document;
    return std::nullopt;
}

std::optional<QJsonObject> StyleDocument::parse(const QByteArray& bytes, QString* error) {
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("not valid JSON (%1 at byte %2)")
                     .arg(parseError.errorString())
                     .arg(parseError.offset);
        return std::nullopt;
    }
    // A top-level array is valid JSON and gets past the parser, but has no keys to read.
    if (!json.isObject()) {
        *error = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    return json.object();
}

}  // namespace tavelo::styling
