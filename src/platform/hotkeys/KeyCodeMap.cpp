/*
 * Translates stored key codes into the names and numbers other systems use for the same key. One
 * constant table has a row for each known key; an instance turns it into two hashes, one for each
 * direction, from either the keycodes a server reports or the evdev numbering. The name and symbol
 * lookups are static and read the table directly, so they need no server. The shifted lookups
 * first find the plain US symbol and then look that up in a second table.
 */
#include "platform/hotkeys/KeyCodeMap.h"

namespace tavelo::platform {

namespace {

struct KeyPosition {
    quint32 keyCode;      // stored (macOS virtual) key code
    const char* keyName;  // XKB key name of the position
    quint16 evdevCode;    // Linux input event code of the position
    // The symbol without Shift. shiftedSymbols and the Qt key lookup in KeyEventCodes.cpp match on
    // this exact spelling, capitals included.
    const char* usKeysym;
};

// Each key code, evdev code and symbol appears once, so reverse lookups have one answer. Key codes
// must stay below 128, the range KeyEventCodes.cpp searches, and evdev codes at or below 247, so
// that adding 8 still fits a byte.
constexpr KeyPosition keyPositions[] = {
    // Letters
    {0, "AC01", 30, "a"},
    {1, "AC02", 31, "s"},
    {2, "AC03", 32, "d"},
    {3, "AC04", 33, "f"},
    {4, "AC06", 35, "h"},
    {5, "AC05", 34, "g"},
    {6, "AB01", 44, "z"},
    {7, "AB02", 45, "x"},
    {8, "AB03", 46, "c"},
    {9, "AB04", 47, "v"},
    {11, "AB05", 48, "b"},
    {12, "AD01", 16, "q"},
    {13, "AD02", 17, "w"},
    {14, "AD03", 18, "e"},
    {15, "AD04", 19, "r"},
    {16, "AD06", 21, "y"},
    {17, "AD05", 20, "t"},
    {31, "AD09", 24, "o"},
    {32, "AD07", 22, "u"},
    {34, "AD08", 23, "i"},
    {35, "AD10", 25, "p"},
    {37, "AC09", 38, "l"},
    {38, "AC07", 36, "j"},
    {40, "AC08", 37, "k"},
    {45, "AB06", 49, "n"},
    {46, "AB07", 50, "m"},
    // Digits
    {18, "AE01", 2, "1"},
    {19, "AE02", 3, "2"},
    {20, "AE03", 4, "3"},
    {21, "AE04", 5, "4"},
    {23, "AE05", 6, "5"},
    {22, "AE06", 7, "6"},
    {26, "AE07", 8, "7"},
    {28, "AE08", 9, "8"},
    {25, "AE09", 10, "9"},
    {29, "AE10", 11, "0"},
    // Punctuation
    {27, "AE11", 12, "minus"},
    {24, "AE12", 13, "equal"},
    {33, "AD11", 26, "bracketleft"},
    {30, "AD12", 27, "bracketright"},
    {41, "AC10", 39, "semicolon"},
    {39, "AC11", 40, "apostrophe"},
    {50, "TLDE", 41, "grave"},
    {42, "BKSL", 43, "backslash"},
    {43, "AB08", 51, "comma"},
    {47, "AB09", 52, "period"},
    {44, "AB10", 53, "slash"},
    {10, "LSGT", 86, "less"},
    {93, "AE13", 124, "yen"},
    {94, "AB11", 89, "underscore"},
    // Editing and navigation
    {36, "RTRN", 28, "Return"},
    {48, "TAB", 15, "Tab"},
    {49, "SPCE", 57, "space"},
    {51, "BKSP", 14, "BackSpace"},
    {53, "ESC", 1, "Escape"},
    {114, "INS", 110, "Insert"},
    {117, "DELE", 111, "Delete"},
    {115, "HOME", 102, "Home"},
    {119, "END", 107, "End"},
    {116, "PGUP", 104, "Prior"},
    {121, "PGDN", 109, "Next"},
    {123, "LEFT", 105, "Left"},
    {124, "RGHT", 106, "Right"},
    {125, "DOWN", 108, "Down"},
    {126, "UP", 103, "Up"},
    // Function keys
    {122, "FK01", 59, "F1"},
    {120, "FK02", 60, "F2"},
    {99, "FK03", 61, "F3"},
    {118, "FK04", 62, "F4"},
    {96, "FK05", 63, "F5"},
    {97, "FK06", 64, "F6"},
    {98, "FK07", 65, "F7"},
    {100, "FK08", 66, "F8"},
    {101, "FK09", 67, "F9"},
    {109, "FK10", 68, "F10"},
    {103, "FK11", 87, "F11"},
    {111, "FK12", 88, "F12"},
    {105, "FK13", 183, "F13"},
    {107, "FK14", 184, "F14"},
    {113, "FK15", 185, "F15"},
    {106, "FK16", 186, "F16"},
    {64, "FK17", 187, "F17"},
    {79, "FK18", 188, "F18"},
    {80, "FK19", 189, "F19"},
    {90, "FK20", 190, "F20"},
    // Keypad
    {82, "KP0", 82, "KP_0"},
    {83, "KP1", 79, "KP_1"},
    {84, "KP2", 80, "KP_2"},
    {85, "KP3", 81, "KP_3"},
    {86, "KP4", 75, "KP_4"},
    {87, "KP5", 76, "KP_5"},
    {88, "KP6", 77, "KP_6"},
    {89, "KP7", 71, "KP_7"},
    {91, "KP8", 72, "KP_8"},
    {92, "KP9", 73, "KP_9"},
    {65, "KPDL", 83, "KP_Decimal"},
    {67, "KPMU", 55, "KP_Multiply"},
    {69, "KPAD", 78, "KP_Add"},
    {75, "KPDV", 98, "KP_Divide"},
    {76, "KPEN", 96, "KP_Enter"},
    {78, "KPSU", 74, "KP_Subtract"},
    {81, "KPEQ", 117, "KP_Equal"},
    {71, "NMLK", 69, "Num_Lock"},
    // Modifiers
    {55, "LWIN", 125, "Super_L"},
    {54, "RWIN", 126, "Super_R"},
    {56, "LFSH", 42, "Shift_L"},
    {60, "RTSH", 54, "Shift_R"},
    {57, "CAPS", 58, "Caps_Lock"},
    {58, "LALT", 56, "Alt_L"},
    {61, "RALT", 100, "Alt_R"},
    {59, "LCTL", 29, "Control_L"},
    {62, "RCTL", 97, "Control_R"},
};

// Walks the table until the code matches: 22 ends at the row for AE06, while 52 has no row and
// gives null. The pointer refers to the constant table, so it stays valid for the whole run.
const KeyPosition* positionOf(quint32 keyCode) {
    for (const KeyPosition& position : keyPositions) {
        if (position.keyCode == keyCode) {
            return &position;
        }
    }
    return nullptr;
}

}  // namespace

// Joins the table with the server's answer on the key name. If the server reports AE06 as 15, code
// 22 maps to 15 and 15 back to 22. A name the server does not list is left out of both hashes, so
// lookups for that key come back absent. If two names shared a keycode, the later row would win in
// the reverse hash.
KeyCodeMap::KeyCodeMap(const QHash<QByteArray, quint8>& keycodeByKeyName) {
    for (const KeyPosition& position : keyPositions) {
        const auto found = keycodeByKeyName.constFind(QByteArray(position.keyName));
        if (found != keycodeByKeyName.constEnd()) {
            xKeycodeByKeyCode_.insert(position.keyCode, *found);
            keyCodeByXKeycode_.insert(*found, position.keyCode);
        }
    }
}

KeyCodeMap KeyCodeMap::evdev() {
    KeyCodeMap map;
    for (const KeyPosition& position : keyPositions) {
        // Key code 22 has evdev code 7 and so gets X keycode 15. The largest evdev code here is
        // 190, which gives 198 and fits the byte.
        const auto xKeycode = static_cast<quint8>(position.evdevCode + 8);
        map.xKeycodeByKeyCode_.insert(position.keyCode, xKeycode);
        map.keyCodeByXKeycode_.insert(xKeycode, position.keyCode);
    }
    return map;
}

std::optional<quint8> KeyCodeMap::xKeycode(quint32 keyCode) const {
    const auto found = xKeycodeByKeyCode_.constFind(keyCode);
    if (found == xKeycodeByKeyCode_.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

// Absence needs its own value because 0 is a real key code, the one for the A key; callers must
// test the optional and not the number.
std::optional<quint32> KeyCodeMap::keyCode(quint8 xKeycode) const {
    const auto found = keyCodeByXKeycode_.constFind(xKeycode);
    if (found == keyCodeByXKeycode_.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

QByteArray KeyCodeMap::keyName(quint32 keyCode) {
    const KeyPosition* position = positionOf(keyCode);
    return position ? QByteArray(position->keyName) : QByteArray();
}

namespace {

// The symbols that Shift turns into another symbol on a US keyboard.
struct ShiftedSymbol {
    const char* plain;
    const char* shifted;
    char character;
};
// plain must be spelled as usKeysym in keyPositions, or the key is treated as one that Shift
// leaves alone.
constexpr ShiftedSymbol shiftedSymbols[] = {
    {"1", "exclam", '!'},
    {"2", "at", '@'},
    {"3", "numbersign", '#'},
    {"4", "dollar", '$'},
    {"5", "percent", '%'},
    {"6", "asciicircum", '^'},
    {"7", "ampersand", '&'},
    {"8", "asterisk", '*'},
    {"9", "parenleft", '('},
    {"0", "parenright", ')'},
    {"minus", "underscore", '_'},
    {"equal", "plus", '+'},
    {"bracketleft", "braceleft", '{'},
    {"bracketright", "braceright", '}'},
    {"semicolon", "colon", ':'},
    {"apostrophe", "quotedbl", '"'},
    {"grave", "asciitilde", '~'},
    {"backslash", "bar", '|'},
    {"comma", "less", '<'},
    {"period", "greater", '>'},
    {"slash", "question", '?'},
};

// Goes from code to symbol to row: 22 gives "6", which finds asciicircum and '^'. Keypad 6 is
// named KP_6 and matches nothing, and an unknown code yields an empty name that no row has.
const ShiftedSymbol* shiftedSymbolOf(quint32 keyCode) {
    const QByteArray plain = KeyCodeMap::usKeysymName(keyCode);
    for (const ShiftedSymbol& symbol : shiftedSymbols) {
        if (plain == symbol.plain) {
            return &symbol;
        }
    }
    return nullptr;
}

}  // namespace

// An unchanged result is how PortalHotkeyService::preferredTrigger learns that Shift must stay in
// the trigger: code 0 gives "a" here, the same as without Shift.
QByteArray KeyCodeMap::usShiftedKeysymName(quint32 keyCode) {
    const ShiftedSymbol* symbol = shiftedSymbolOf(keyCode);
    return symbol ? QByteArray(symbol->shifted) : usKeysymName(keyCode);
}

// A key without a shifted symbol gives an empty string here, not the plain symbol, so a caller can
// test emptiness alone.
QString KeyCodeMap::usShiftedCharacter(quint32 keyCode) {
    const ShiftedSymbol* symbol = shiftedSymbolOf(keyCode);
    return symbol ? QString(QLatin1Char(symbol->character)) : QString();
}

QByteArray KeyCodeMap::usKeysymName(quint32 keyCode) {
    const KeyPosition* position = positionOf(keyCode);
    return position ? QByteArray(position->usKeysym) : QByteArray();
}

}  // namespace tavelo::platform
