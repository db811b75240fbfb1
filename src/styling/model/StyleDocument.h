#pragma once

#include <optional>

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace tavelo::styling {

class StyleModel;

// The style and the annotations of one screenshot as one versioned JSON document:
//
//   {"format": "tavelo", "version": 1, "style": {...}, "annotations": [...]}
//
// "style" is StyleCodec's object, "annotations" AnnotationCodec's array. A document may leave
// out any style key (the model keeps its value) and may hold keys this version does not know,
// at any level; they are written back unchanged. A higher version than this one reads is
// refused: it may mean something else by the same keys.
class StyleDocument {
public:
    static constexpr int currentVersion = 1;
    static inline const QString formatName = QStringLiteral("tavelo");

    // The model's document, written over `kept` (the document it was read from, if any).
    static QJsonObject write(const StyleModel& model, const QJsonObject& kept = {});

    // Reads `document` into the model: all of it, or, with an error naming what is wrong,
    // nothing at all.
    static std::optional<QString> read(const QJsonObject& document, StyleModel& model);

    // The object of a JSON text, or why it is none.
    static std::optional<QJsonObject> parse(const QByteArray& bytes, QString* error);
};

}  // namespace tavelo::styling
