#pragma once

#include <functional>
#include <optional>

#include <QJsonValue>
#include <QString>

#include "styling/model/StyleModel.h"

namespace tavelo::styling {

// Everything the program knows about one style property, in one place: its stored JSON key, the
// values the renderer can draw, how to read and write it on a model, and its command-line
// option. The document codec, the undo history, `tavelo style` and its help read this alone.
struct StyleProperty {
    // How `tavelo style` sets the property.
    struct Option {
        QString name;       // "--padding"
        QString valueName;  // "N"; empty for a switch, which sets the property to true
        QString help;       // one paragraph; the help text wraps it
        // What the option's text may be, completing "expected …".
        QString expected;
        // The text as the stored JSON value; nothing when it has the wrong form. The value then
        // goes through `decode` like a document's, so both refuse the same values.
        std::function<std::optional<QJsonValue>(const QString&)> parse;
    };

    StyleModel::Property property;
    // The key in a document's "style" object; empty for what a model derives and never stores.
    QString key;
    // What a stored value may be, completing "expected …".
    QString expected;
    std::function<QJsonValue(const StyleModel&)> encode;
    // Writes the value and returns true when it has the right form and lies within the limits;
    // otherwise changes nothing and returns false.
    std::function<bool(StyleModel&, const QJsonValue&)> decode;
    std::optional<Option> option;

    bool stored() const { return !key.isEmpty(); }
};

}  // namespace tavelo::styling
