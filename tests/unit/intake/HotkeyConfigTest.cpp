/*
 * Checks how a key position and its modifier bits are turned into display text, a Qt key sequence
 * and stored JSON, and how that JSON is read back. Most tests walk a table of inputs and expected
 * results, and label each failure with the row's values or name. The same modifier bits run
 * through the tests: the event flag conversion yields them, the text and sequence functions read
 * them, and the JSON holds them as a decimal number.
 */
#include "intake/HotkeyConfig.h"

#include <gtest/gtest.h>

#include "intake/KeyNames.h"
#include "platform/hotkeys/KeyCodeMap.h"

using namespace tavelo::intake;

namespace {

TEST(HotkeyConfig, textsAndKeySequencesOfCombinations) {
    const struct {
        quint32 keyCode;
        // A sum of 0x100 for Ctrl, 0x200 for Shift, 0x800 for Alt and 0x1000 for Super, so 0x1B00
        // is all four.
        quint32 modifierFlags;
        const char* text;
        QKeySequence sequence;
    } cases[] = {
        {22, 0x300, "Ctrl+Shift+6", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_6)},
        {0, 0x1100, "Ctrl+Super+A", QKeySequence(Qt::CTRL | Qt::META | Qt::Key_A)},
        // Modifiers keep their fixed order whatever the bit order.
        {46, 0x1B00, "Ctrl+Shift+Alt+Super+M",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::META | Qt::Key_M)},
        {12, 0x800, "Alt+Q", QKeySequence(Qt::ALT | Qt::Key_Q)},
        // No modifiers: the key name alone.
        {29, 0, "0", QKeySequence(Qt::Key_0)},
        // Named keys as Linux desktops write them.
        {49, 0x100, "Ctrl+Space", QKeySequence(Qt::CTRL | Qt::Key_Space)},
        {36, 0x100, "Ctrl+Return", QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {53, 0x200, "Shift+Esc", QKeySequence(Qt::SHIFT | Qt::Key_Escape)},
        {122, 0x100, "Ctrl+F1", QKeySequence(Qt::CTRL | Qt::Key_F1)},
        {116, 0x800, "Alt+PgUp", QKeySequence(Qt::ALT | Qt::Key_PageUp)},
        {27, 0x100, "Ctrl+-", QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        {82, 0x100, "Ctrl+Num+0",
         QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_0))},
        // A position no keyboard names, and bits that are no modifier.
        {200, 0x100, "Ctrl+Key 200", QKeySequence()},
        {1, 0x400, "S", QKeySequence(Qt::Key_S)},
        // Not set.
        {HotkeyConfig::unassignedKeyCode, 0, "None", QKeySequence()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hotkeyText(c.keyCode, c.modifierFlags), QString::fromUtf8(c.text))
            << c.keyCode << " " << c.modifierFlags;
        // A position without a Qt key gives an empty sequence even when a modifier is set: 200
        // with 0x100 still has a text, but no sequence of Ctrl alone.
        EXPECT_EQ(hotkeySequence({c.keyCode, c.modifierFlags}), c.sequence)
            << c.keyCode << " " << c.modifierFlags;
    }
}

TEST(HotkeyConfig, everyKeyPositionHasAName) {
    for (quint32 code = 0; code < 127; ++code) {
        // Positions without a US keysym are skipped; each of the others needs both a Qt key and a
        // name other than the numbered fallback.
        if (!tavelo::platform::KeyCodeMap::usKeysymName(code).isEmpty()) {
            EXPECT_TRUE(qtKeyAt(code).has_value()) << code;
            EXPECT_FALSE(keyName(code).startsWith("Key ")) << code;
        }
    }
    EXPECT_EQ(keyName(4294967295u), QStringLiteral("Key 4294967295"));
}

// Each recognised flag is mapped on its own and the results are combined: 0xE0000 is 0x80000,
// 0x40000 and 0x20000, giving 0x800 + 0x1000 + 0x200 = 0x1A00.
TEST(HotkeyConfig, eventModifierFlagsConvertToModifierBits) {
    const struct {
        quint64 eventFlags;
        quint32 bits;
    } cases[] = {
        {0, 0},
        {0x100000, 0x100},
        {0x20000, 0x200},
        {0x80000, 0x800},
        {0x40000, 0x1000},
        // Caps lock (0x10000) is ignored.
        {0x100000 | 0x20000 | 0x10000, 0x300},
        // Function key, numeric pad and device-dependent bits are ignored too.
        {0x800000 | 0x200000 | 0xFF | 0x40000, 0x1000},
        {0xE0000, 0x1A00},
        {0xFFFFFFFFFFFFFFFFull, 0x1B00},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(carbonModifierFlags(c.eventFlags), c.bits) << std::hex << c.eventFlags;
    }
}

TEST(HotkeyConfig, encodesCompactJsonThatDecodesBack) {
    const HotkeyConfig config{22, 0x300};
    EXPECT_EQ(config.encoded(), R"({"keyCode":22,"modifierFlags":768})");
    for (const HotkeyConfig& c :
         {HotkeyConfig{0, 0}, HotkeyConfig{22, 0x300}, HotkeyConfig{4294967295u, 4294967295u}}) {
        // An absent result never equals a config, so a failed decode fails here too.
        EXPECT_EQ(HotkeyConfig::decoded(c.encoded()), c) << c.keyCode;
    }
}

TEST(HotkeyConfig, decodesStoredValues) {
    // 4352 is 0x1100. Key code 0 is a real key, A, so a stored zero must not be taken for a
    // missing member.
    EXPECT_EQ(HotkeyConfig::decoded(R"({"keyCode":0,"modifierFlags":4352})"),
              (HotkeyConfig{0, 0x1100}));
    // Member order and white space do not matter.
    EXPECT_EQ(HotkeyConfig::decoded(" {\n \"modifierFlags\" : 768, \"keyCode\" : 26 } "),
              (HotkeyConfig{26, 0x300}));
    // The largest 32-bit value is still accepted; one more is rejected in the next test.
    EXPECT_EQ(HotkeyConfig::decoded(R"({"keyCode":4294967295,"modifierFlags":0})"),
              (HotkeyConfig{4294967295u, 0}));
}

// Numbers must be rejected rather than converted: 4294967296 cut to 32 bits would become 0, the A
// key, and 22.5 rounded down would pass for 22.
TEST(HotkeyConfig, malformedStoredValuesAreAbsent) {
    const struct {
        const char* name;
        const char* bytes;
    } cases[] = {
        {"empty", ""},
        {"not JSON", "⌘⇧6"},
        {"truncated", R"({"keyCode":22,"modifierFlags":)"},
        {"missing modifierFlags", R"({"keyCode":22})"},
        {"missing keyCode", R"({"modifierFlags":768})"},
        {"not an object", R"([22,768])"},
        {"a number", "22"},
        {"above 32 bits", R"({"keyCode":4294967296,"modifierFlags":768})"},
        {"far above 32 bits", R"({"keyCode":22,"modifierFlags":1e30})"},
        {"negative", R"({"keyCode":-1,"modifierFlags":768})"},
        {"fraction", R"({"keyCode":22.5,"modifierFlags":768})"},
        {"text member", R"({"keyCode":"22","modifierFlags":768})"},
        {"null member", R"({"keyCode":22,"modifierFlags":null})"},
        {"boolean member", R"({"keyCode":true,"modifierFlags":768})"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(HotkeyConfig::decoded(QByteArray(c.bytes)).has_value()) << c.name;
    }
}

}  // namespace
