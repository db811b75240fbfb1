#pragma once

#include <optional>

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QString>

namespace tavelo::styling {

// A saved project (.tavelo): the document (StyleDocument) with the screenshot inside it, as one
// JSON text:
//
//   {"format": "tavelo", "version": 1, "style": {...}, "annotations": [...],
//    "screenshot": {"width": W, "height": H, "png": "<base64 PNG>"}}
//
// Plain JSON keeps the file readable with any tool and lets the whole of it be checked before
// anything is opened; base64 costs a third more than the PNG, which is small next to a
// screenshot's size on screen. `tavelo style --document` reads the same file (it ignores the
// screenshot) or a document without one.
class ProjectFile {
public:
    static inline const QString extension = QStringLiteral("tavelo");

    struct Loaded {
        QImage screenshot;  // null on failure
        QJsonObject document;
        QString error;
    };

    // Reads and checks everything: the JSON, the screenshot and its stated size, and the
    // document against a model of that screenshot. On any fault, the screenshot is null and the
    // error says what is wrong.
    static Loaded load(const QString& path);
    static Loaded parse(const QByteArray& bytes);

    // The project of `screenshot` and `document`; written whole or not at all (the old file
    // stays until the new one is complete). Returns the reason on failure.
    static std::optional<QString> save(const QString& path, const QImage& screenshot,
                                       const QJsonObject& document);
    static std::optional<QByteArray> serialize(const QImage& screenshot,
                                               const QJsonObject& document, QString* error);
    // The screenshot's part of a project, encoded once for a document written again and again
    // (an editor's draft); absent, with the reason in `error`, when it cannot be encoded.
    static std::optional<QJsonObject> screenshotSection(const QImage& screenshot, QString* error);
    static QByteArray serialize(const QJsonObject& screenshotSection, const QJsonObject& document);

    static bool hasProjectName(const QString& path);
};

}  // namespace tavelo::styling
