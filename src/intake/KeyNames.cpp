/*
 * Turns a stored key position into a Qt key and its written name. KeyCodeMap supplies the X keysym
 * name for the position, a keypad prefix is split off as a modifier, and the rest is matched by
 * arithmetic for letters, digits and function keys or by table for the others. The text is
 * produced from that same Qt key, so what is shown and what a shortcut uses cannot drift apart.
 */
#include "intake/KeyNames.h"

#include <QByteArray>
#include <QKeySequence>

#include "platform/hotkeys/KeyCodeMap.h"

namespace tavelo::intake {

namespace {

struct NamedKey {
    const char* keysym;
    Qt::Key key;
};

// The named X keysyms of the positions a stored key code can have; letters, digits, function and
// keypad keys follow from their names.
constexpr NamedKey namedKeys[] = {
    {"minus", Qt::Key_Minus},
    {"equal", Qt::Key_Equal},
    {"bracketleft", Qt::Key_BracketLeft},
    {"bracketright", Qt::Key_BracketRight},
    {"semicolon", Qt::Key_Semicolon},
    {"apostrophe", Qt::Key_Apostrophe},
    {"grave", Qt::Key_QuoteLeft},
    {"backslash", Qt::Key_Backslash},
    {"comma", Qt::Key_Comma},
    {"period", Qt::Key_Period},
    {"slash", Qt::Key_Slash},
    {"less", Qt::Key_Less},
    {"yen", Qt::Key_yen},
    {"underscore", Qt::Key_Underscore},
    {"Return", Qt::Key_Return},
    {"Tab", Qt::Key_Tab},
    {"space", Qt::Key_Space},
    {"BackSpace", Qt::Key_Backspace},
    {"Escape", Qt::Key_Escape},
    {"Insert", Qt::Key_Insert},
    {"Delete", Qt::Key_Delete},
    {"Home", Qt::Key_Home},
    {"End", Qt::Key_End},
    {"Prior", Qt::Key_PageUp},
    {"Next", Qt::Key_PageDown},
    {"Left", Qt::Key_Left},
    {"Right", Qt::Key_Right},
    {"Down", Qt::Key_Down},
    {"Up", Qt::Key_Up},
    {"Decimal", Qt::Key_Period},
    {"Multiply", Qt::Key_Asterisk},
    {"Add", Qt::Key_Plus},
    {"Divide", Qt::Key_Slash},
    {"Enter", Qt::Key_Enter},
    {"Subtract", Qt::Key_Minus},
    {"Equal", Qt::Key_Equal},
    {"Num_Lock", Qt::Key_NumLock},
    {"Super_L", Qt::Key_Super_L},
    {"Super_R", Qt::Key_Super_R},
    {"Shift_L", Qt::Key_Shift},
    {"Shift_R", Qt::Key_Shift},
    {"Caps_Lock", Qt::Key_CapsLock},
    {"Alt_L", Qt::Key_Alt},
    {"Alt_R", Qt::Key_Alt},
    {"Control_L", Qt::Key_Control},
    {"Control_R", Qt::Key_Control},
};

// Expects the name without its keypad prefix. The three computed families are tried before the
// table, and a name that fits none of them, the empty one included, gives nothing.
std::optional<Qt::Key> keyOfKeysym(QByteArray name) {
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        // Qt numbers its letter keys in sequence from the capital A, so "c" becomes Key_A + 2,
        // which is Key_C.
        return Qt::Key(Qt::Key_A + (name[0] - 'a'));
    }
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        return Qt::Key(Qt::Key_0 + (name[0] - '0'));
    }
    // Qt's function keys run in sequence from F1 to F35: "F12" gives Key_F1 + 11. A name whose
    // rest is not a number in that range falls through to the table.
    if (name.size() >= 2 && name[0] == 'F') {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 35) {
            return Qt::Key(Qt::Key_F1 + (n - 1));
        }
    }
    // The match is exact and case counts: "equal" is the key in the main block, while "Equal" is
    // what remains of "KP_Equal" once the prefix is cut.
    for (const NamedKey& row : namedKeys) {
        if (name == row.keysym) {
            return row.key;
        }
    }
    return std::nullopt;
}

}  // namespace

// The prefix is cut so that keypad digits use the same rules as the others: "KP_6" becomes "6",
// then Key_6 with the keypad modifier, which is all that tells it from the main 6.
std::optional<QKeyCombination> qtKeyAt(quint32 keyCode) {
    QByteArray name = platform::KeyCodeMap::usKeysymName(keyCode);
    const bool keypad = name.startsWith("KP_");
    if (keypad) {
        name = name.mid(3);
    }
    const std::optional<Qt::Key> key = keyOfKeysym(name);
    if (!key) {
        return std::nullopt;
    }
    return QKeyCombination(keypad ? Qt::KeypadModifier : Qt::NoModifier, *key);
}

// Portable text is the same in every user language. It marks keypad keys, so the keypad 6 reads
// "Num+6".
QString keyName(quint32 keyCode) {
    if (const auto key = qtKeyAt(keyCode)) {
        return QKeySequence(*key).toString(QKeySequence::PortableText);
    }
    return QStringLiteral("Key %1").arg(keyCode);
}

}  // namespace tavelo::intake
