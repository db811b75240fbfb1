/*
 * Checks the translation between stored key codes, X keycodes and key names. A KeyCodeMap is built
 * from pairs of key name and X keycode, either the built-in evdev set or the ones a server
 * reports, and is queried in both directions. The names tie the two numberings together: 22 is
 * AE06, which is X keycode 15 under evdev but 200 on a server that says so. The last test covers
 * the readable texts made from a key code and modifier bits.
 */
#include "platform/hotkeys/KeyCodeMap.h"

#include <gtest/gtest.h>

#include "platform/hotkeys/X11Keyboard.h"

using tavelo::platform::KeyCodeMap;
using tavelo::platform::X11Keyboard;

namespace {

// X keycodes of a standard evdev server with a US layout (as `xev` reports them).
const struct {
    // The code kept in the settings, independent of the X server. Zero is a real key here, the
    // letter A.
    quint32 keyCode;
    quint8 xKeycode;
    // Names a position on the keyboard, while keysym is what that position produces in the US
    // layout.
    const char* keyName;
    const char* keysym;
} knownKeys[] = {
    {0, 38, "AC01", "a"},         {22, 15, "AE06", "6"},      {26, 16, "AE07", "7"},
    {28, 17, "AE08", "8"},        {29, 19, "AE10", "0"},      {12, 24, "AD01", "q"},
    {6, 52, "AB01", "z"},         {36, 36, "RTRN", "Return"}, {49, 65, "SPCE", "space"},
    {53, 9, "ESC", "Escape"},     {48, 23, "TAB", "Tab"},     {51, 22, "BKSP", "BackSpace"},
    {117, 119, "DELE", "Delete"}, {123, 113, "LEFT", "Left"}, {126, 111, "UP", "Up"},
    {122, 67, "FK01", "F1"},      {111, 96, "FK12", "F12"},   {27, 20, "AE11", "minus"},
    {50, 49, "TLDE", "grave"},    {44, 61, "AB10", "slash"},  {42, 51, "BKSL", "backslash"},
};

TEST(KeyCodeMap, evdevKeycodesOfKnownKeys) {
    const KeyCodeMap map = KeyCodeMap::evdev();
    for (const auto& key : knownKeys) {
        EXPECT_EQ(map.xKeycode(key.keyCode), key.xKeycode) << key.keyName;
        EXPECT_EQ(map.keyCode(key.xKeycode), key.keyCode) << key.keyName;
        EXPECT_EQ(KeyCodeMap::keyName(key.keyCode), key.keyName);
        EXPECT_EQ(KeyCodeMap::usKeysymName(key.keyCode), key.keysym);
    }
    // Key code 127 has no position and X keycode 0 belongs to no key, so both lookups must come
    // back empty.
    EXPECT_FALSE(map.xKeycode(127).has_value());
    EXPECT_FALSE(map.keyCode(0).has_value());
    EXPECT_TRUE(KeyCodeMap::keyName(127).isEmpty());
}

TEST(KeyCodeMap, serverKeyNamesDecideTheKeycodes) {
    // A server with its own numbering: only the named positions map, in both directions.
    const KeyCodeMap map({{"AE06", 200}, {"AC01", 10}, {"XXXX", 11}});
    EXPECT_EQ(map.xKeycode(22), 200);
    EXPECT_EQ(map.keyCode(200), 22u);
    // The answer for key code 0 shows that presence is told by the optional and not by a nonzero
    // code.
    EXPECT_EQ(map.xKeycode(0), 10);
    EXPECT_FALSE(map.xKeycode(26).has_value());
    // XXXX matches no known position, so its keycode 11 is left out of the reverse lookup.
    EXPECT_FALSE(map.keyCode(11).has_value());
}

TEST(KeyCodeMap, everyPositionMapsBackToItsKeyCode) {
    const KeyCodeMap map = KeyCodeMap::evdev();
    int mapped = 0;
    for (quint32 keyCode = 0; keyCode < 128; ++keyCode) {
        if (const auto xKeycode = map.xKeycode(keyCode)) {
            // If two key codes shared an X keycode, the reverse lookup could return just one of
            // them and the other would fail here.
            EXPECT_EQ(map.keyCode(*xKeycode), keyCode)
                << "two positions share X keycode " << int(*xKeycode);
            ++mapped;
        }
    }
    // A lower limit of 57 keeps the loop from passing on an empty or thin map, since unmapped
    // codes are skipped silently.
    EXPECT_GE(mapped, 36 + 12 + 4 + 5);  // letters and digits, F1-F12, arrows, editing keys
}

TEST(X11Keyboard, combinationTextsForLogLines) {
    // The bits add up: 0x100 is Ctrl and 0x200 Shift, giving 0x300, while 0x1800 below is 0x800
    // for Alt plus 0x1000 for Super.
    EXPECT_EQ(X11Keyboard::combinationText(22, 0x300), QStringLiteral("Ctrl+Shift+6"));
    EXPECT_EQ(X11Keyboard::combinationText(0, 0x1800), QStringLiteral("Alt+Super+A"));
    EXPECT_EQ(X11Keyboard::combinationText(122, 0), QStringLiteral("F1"));
    // A key without a name is shown by its number, so a log line still tells which key was meant.
    EXPECT_EQ(X11Keyboard::combinationText(127, 0x100), QStringLiteral("Ctrl+key 127"));
}

}  // namespace
