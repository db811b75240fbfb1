#pragma once

#include <optional>
#include <vector>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include "styling/annotations/Annotation.h"

namespace tavelo::styling {

// Annotations as the "annotations" array of a document. Every field is written; a field left
// out when reading keeps its default, and fields this version does not know are kept in the
// annotation and written back.
class AnnotationCodec {
public:
    static QJsonObject encode(const Annotation& a);
    static QJsonArray encode(const std::vector<Annotation>& items);

    struct Decoded {
        std::optional<Annotation> annotation;
        QString error;  // set when annotation is absent
    };
    static Decoded decode(const QJsonObject& object);
    // All or nothing: the first bad annotation fails the list, with its index in the error.
    static std::optional<std::vector<Annotation>> decode(const QJsonArray& array, QString* error);

    static QString kindName(Annotation::Kind kind);
    static std::optional<Annotation::Kind> kindNamed(const QString& name);
};

}  // namespace tavelo::styling
