/*
 * Moves a key combination between its forms: the compact JSON kept in the settings, the modifier
 * flags of a key event, readable text, and the QKeySequence that menus take. Each modifier
 * conversion walks the one table platform::modifierBits, whose row order also fixes the order of
 * the names in the text. Decoding is strict and yields nothing on bad input, so the choice of a
 * fallback stays with the caller.
 */
#include "intake/HotkeyConfig.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "intake/KeyNames.h"

namespace tavelo::intake {

namespace {

QStringList modifierNames(quint32 modifierFlags) {
    QStringList names;
    for (const platform::ModifierBit& row : platform::modifierBits) {
        if (modifierFlags & row.bit) {
            names << QString::fromUtf8(row.keyName);
        }
    }
    return names;
}

// JSON numbers are doubles: only whole numbers within 0 ... 2^32 - 1 are accepted.
std::optional<quint32> unsigned32(const QJsonValue& value) {
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    // The range is tested first because converting a double outside quint64's range is undefined;
    // the negated form also turns away NaN. A fraction fails the second test: 6.5 becomes 6, which
    // differs.
    if (!(number >= 0 && number <= 4294967295.0) ||
        number != static_cast<double>(static_cast<quint64>(number))) {
        return std::nullopt;
    }
    return static_cast<quint32>(number);
}

}  // namespace

QByteArray HotkeyConfig::encoded() const {
    // QJsonValue has no unsigned constructor, and qint64 holds the whole quint32 range without a
    // sign change.
    const QJsonObject object{{QStringLiteral("keyCode"), static_cast<qint64>(keyCode)},
                             {QStringLiteral("modifierFlags"), static_cast<qint64>(modifierFlags)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<HotkeyConfig> HotkeyConfig::decoded(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    // A missing member reads as an undefined value, which is not a number, so it is refused like
    // one of the wrong type. Further members are ignored.
    const auto keyCode = unsigned32(object.value(QStringLiteral("keyCode")));
    const auto modifierFlags = unsigned32(object.value(QStringLiteral("modifierFlags")));
    if (!keyCode || !modifierFlags) {
        return std::nullopt;
    }
    return HotkeyConfig{*keyCode, *modifierFlags};
}

quint32 modifierBits(quint64 eventModifierFlags) {
    quint32 bits = 0;
    for (const platform::ModifierBit& row : platform::modifierBits) {
        if (eventModifierFlags & row.eventFlag) {
            bits |= row.bit;
        }
    }
    return bits;
}

QString hotkeyText(quint32 keyCode, quint32 modifierFlags) {
    if (keyCode == HotkeyConfig::unassignedKeyCode) {
        return QStringLiteral("None");
    }
    return (modifierNames(modifierFlags) << keyName(keyCode)).join(QLatin1Char('+'));
}

QKeySequence hotkeySequence(const HotkeyConfig& config) {
    const auto key = config.isAssigned() ? qtKeyAt(config.keyCode) : std::nullopt;
    if (!key) {
        return {};
    }
    // Starts from the key's own modifiers, so a keypad key keeps its keypad modifier and stays
    // distinct from the same digit in the main block.
    Qt::KeyboardModifiers modifiers = key->keyboardModifiers();
    for (const platform::ModifierBit& row : platform::modifierBits) {
        if (config.modifierFlags & row.bit) {
            modifiers |= row.qtModifier;
        }
    }
    return QKeySequence(QKeyCombination(modifiers, key->key()));
}

}  // namespace tavelo::intake
