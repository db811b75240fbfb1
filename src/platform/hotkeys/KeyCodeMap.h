#pragma once

#include <optional>

#include <QByteArray>
#include <QHash>
#include <QString>

namespace tavelo::platform {

// Stored key codes name a key by its position on the keyboard (22 is the key labelled 6 on a US
// keyboard), whatever the layout. This maps them to and from the X keycodes of one server.
class KeyCodeMap {
public:
    // The keycodes a server gives its named key positions (XKB key names such as "AE06").
    explicit KeyCodeMap(const QHash<QByteArray, quint8>& keycodeByKeyName);
    // Linux input event codes plus 8: the keycodes of servers that use the evdev driver, for
    // servers that do not name their keys.
    static KeyCodeMap evdev();

    std::optional<quint8> xKeycode(quint32 keyCode) const;
    std::optional<quint32> keyCode(quint8 xKeycode) const;

    // The XKB name of a stored key code's position ("AE06"), empty when unknown.
    static QByteArray keyName(quint32 keyCode);
    // The key symbol a US layout puts there ("6", "Return", "F1"), empty when unknown.
    static QByteArray usKeysymName(quint32 keyCode);
    // The key symbol a US layout puts there with Shift held ("asciicircum" for the 6 key); the
    // plain symbol for keys Shift does not change to another symbol (letters, F1, Return).
    static QByteArray usShiftedKeysymName(quint32 keyCode);
    // The character that shifted symbol types ("^"), empty where Shift changes no symbol.
    static QString usShiftedCharacter(quint32 keyCode);

private:
    KeyCodeMap() = default;

    QHash<quint32, quint8> xKeycodeByKeyCode_;
    QHash<quint8, quint32> keyCodeByXKeycode_;
};

}  // namespace tavelo::platform
