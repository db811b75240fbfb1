/*
 * Packs a screenshot and its style document into one JSON text and unpacks it again with checks.
 * Loading runs from bytes through the JSON, the base64 and the picture to the document, and stops
 * at the first fault. The document comes back without its screenshot section, and serialize() puts
 * one in again on the way out. save() does its encoding in memory before it touches the disk.
 */
#include "styling/model/ProjectFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include "imageio/ImageEncoding.h"
#include "imageio/ImageFile.h"
#include "imageio/InputFile.h"
#include "styling/model/ProjectChoices.h"
#include "styling/model/StyleDocument.h"
#include "styling/model/StyleModel.h"

namespace tavelo::styling {

namespace {

const QString kScreenshot = QStringLiteral("screenshot");

ProjectFile::Loaded failed(const QString& error) {
    return {QImage(), QJsonObject(), error};
}

}  // namespace

// Only what follows the last dot counts, in upper or lower case: "shot.v2.TAVELO" matches.
bool ProjectFile::hasProjectName(const QString& path) {
    return QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) == 0;
}

ProjectFile::Loaded ProjectFile::load(const QString& path) {
    // Base64 turns 3 bytes into 4 characters, so a picture of kLimitBytes takes about 1.33 times
    // that in the file. Twice the limit leaves the rest for the other keys.
    const imageio::InputFile::Read read = imageio::InputFile::read(
        path, imageio::ImageFile::kLimitBytes * 2, imageio::InputFile::Accept::regularFiles);
    if (!read.error.isEmpty()) {
        return failed(read.error);
    }
    return parse(read.bytes);
}

ProjectFile::Loaded ProjectFile::parse(const QByteArray& bytes) {
    QString error;
    std::optional<QJsonObject> document = StyleDocument::parse(bytes, &error);
    if (!document) {
        return failed(error);
    }
    // toObject() gives an empty object for a missing or wrongly typed section, so both cases end
    // at the png check below.
    const QJsonObject shot = document->value(kScreenshot).toObject();
    const QJsonValue png = shot.value(QStringLiteral("png"));
    if (!png.isString()) {
        return failed(QStringLiteral("the project holds no screenshot"));
    }
    // Without the abort option Qt skips characters that are not base64, and damage would show up
    // only later, in the picture decoder.
    const auto decoded = QByteArray::fromBase64Encoding(png.toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return failed(QStringLiteral("the screenshot's data is damaged (not base64)"));
    }
    const imageio::ImageFile::Loaded image = imageio::ImageFile::decode(*decoded);
    if (image.image.isNull()) {
        return failed(QStringLiteral("the screenshot cannot be read: %1").arg(image.error));
    }
    // A missing or non-numeric side reads as 0, which no decoded picture has, so it fails here
    // too.
    if (shot.value(QStringLiteral("width")).toDouble() != image.image.width() ||
        shot.value(QStringLiteral("height")).toDouble() != image.image.height()) {
        return failed(QStringLiteral("the screenshot is not of the size the project states"));
    }
    // The document is checked against a model of this very screenshot, so a project that
    // opens at all opens whole.
    StyleModel check{QImage()};
    if (auto documentError = StyleDocument::read(*document, check)) {
        return failed(*documentError);
    }
    // The choices are read only to be checked. They stay in the returned document, where the
    // caller can read them again.
    if (!ProjectChoices::read(*document, &error)) {
        return failed(error);
    }
    // The picture travels in Loaded::screenshot, so its base64 text is not carried along in the
    // document as well.
    document->remove(kScreenshot);
    return {image.image, *document, {}};
}

std::optional<QJsonObject> ProjectFile::screenshotSection(const QImage& screenshot,
                                                          QString* error) {
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    if (auto encodeError = imageio::ImageEncoding::encode(screenshot, {}, png)) {
        *error = *encodeError;
        return std::nullopt;
    }
    return QJsonObject{
        {QStringLiteral("width"), screenshot.width()},
        {QStringLiteral("height"), screenshot.height()},
        {QStringLiteral("png"), QString::fromLatin1(png.data().toBase64())},
    };
}

QByteArray ProjectFile::serialize(const QJsonObject& screenshotSection,
                                  const QJsonObject& document) {
    QJsonObject project = document;
    // insert() replaces a screenshot key the document may already hold.
    project.insert(kScreenshot, screenshotSection);
    return QJsonDocument(project).toJson(QJsonDocument::Indented);
}

std::optional<QByteArray> ProjectFile::serialize(const QImage& screenshot,
                                                 const QJsonObject& document, QString* error) {
    const std::optional<QJsonObject> section = screenshotSection(screenshot, error);
    if (!section) {
        return std::nullopt;
    }
    return serialize(*section, document);
}

std::optional<QString> ProjectFile::save(const QString& path, const QImage& screenshot,
                                         const QJsonObject& document) {
    QString error;
    const std::optional<QByteArray> bytes = serialize(screenshot, document, &error);
    if (!bytes) {
        return error;
    }
    QSaveFile file(path);
    // The order matters: QSaveFile writes to a temporary file and replaces the target only in
    // commit(). A failed open or a short write skips the commit, and the old file stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
        return file.errorString();
    }
    return std::nullopt;
}

}  // namespace tavelo::styling
