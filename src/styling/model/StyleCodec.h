#pragma once

#include <optional>

#include <QJsonObject>
#include <QString>

namespace tavelo::styling {

class StyleModel;

// The style of a model as the "style" object of a document: one key per stored row of
// StyleProperties.
class StyleCodec {
public:
    // Every stored property, over `kept` (keys this version does not know stay as they are).
    static QJsonObject encode(const StyleModel& model, const QJsonObject& kept = {});

    // Checks every known key of `style` first and changes the model only when all are good, so a
    // bad value changes nothing; a key left out keeps the model's value. The error names the key
    // and the values it may hold.
    static std::optional<QString> decode(const QJsonObject& style, StyleModel& model);
};

}  // namespace tavelo::styling
