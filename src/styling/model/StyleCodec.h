#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QJsonObject>
#include <QString>

namespace tavelo::styling {

class StyleModel;

// The style of a model as the "style" object of a document: one entry per property, each with
// its JSON key, how to read it from the model and how to write a JSON value into it. A new style
// property is one more line in the table (StyleCodec.cpp). Each key is the name of its
// StyleModel::Property: the undo history finds a property's entry by that name, so a
// property is undoable once it is in the table.
class StyleCodec {
public:
    struct Field {
        QString key;
        std::function<QJsonValue(const StyleModel&)> encode;
        // False, writing nothing, when the value has the wrong shape.
        std::function<bool(StyleModel&, const QJsonValue&)> decode;
    };

    static const std::vector<Field>& fields();

    // Every field of the table, over `kept` (keys this version does not know stay as they are).
    static QJsonObject encode(const StyleModel& model, const QJsonObject& kept = {});

    // Checks every known key of `style` first and changes the model only when all are good, so a
    // bad value changes nothing; a key left out keeps the model's value. The error names the key.
    static std::optional<QString> decode(const QJsonObject& style, StyleModel& model);
};

}  // namespace tavelo::styling
