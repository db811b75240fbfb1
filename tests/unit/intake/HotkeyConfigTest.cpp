#include "intake/HotkeyConfig.h"

#include <gtest/gtest.h>

#include "intake/KeyNames.h"

using namespace tavelo::intake;

namespace {

TEST(HotkeyConfig, menuAndRecorderTextsOfCombinations) {
    const struct {
        quint32 keyCode;
        quint32 modifierFlags;
        const char* menu;
        const char* recorder;
    } cases[] = {
        {22, 0x300, "⌘⇧6", "⌘+⇧+6"},
        {26, 0x300, "⌘⇧7", "⌘+⇧+7"},
        {28, 0x300, "⌘⇧8", "⌘+⇧+8"},
        {0, 0x1100, "⌘⌃A", "⌘+⌃+A"},
        // Symbols keep their fixed order whatever the bit order.
        {46, 0x1B00, "⌘⇧⌥⌃M", "⌘+⇧+⌥+⌃+M"},
        {12, 0x800, "⌥Q", "⌥+Q"},
        // No modifiers: the key name alone.
        {29, 0, "0", "0"},
        {49, 0, "KeyCode 49", "␣"},
        {36, 0x100, "⌘KeyCode 36", "⌘+↩"},
        {53, 0x200, "⇧KeyCode 53", "⇧+⎋"},
        {122, 0x100, "⌘KeyCode 122", "⌘+122"},
        // Bits that are no modifier are not shown.
        {1, 0x400, "S", "S"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(menuShortcutText({c.keyCode, c.modifierFlags}), QString::fromUtf8(c.menu))
            << c.keyCode << " " << c.modifierFlags;
        EXPECT_EQ(hotkeyDisplayText(c.keyCode, c.modifierFlags), QString::fromUtf8(c.recorder))
            << c.keyCode << " " << c.modifierFlags;
    }
}

TEST(HotkeyConfig, keyNamesByPosition) {
    const char* const letters = "ASDFHGZXCV?BQWERYT123465?97?80?OU?IP?LJ?K????NM";
    for (quint32 code = 0; letters[code] != '\0'; ++code) {
        const QString expected =
            letters[code] == '?' ? QString::number(code) : QString(QLatin1Char(letters[code]));
        if (code == 36) {
            continue;  // Return has a symbol in the recorder
        }
        EXPECT_EQ(recorderKeyName(code), expected) << code;
        EXPECT_EQ(menuKeyName(code),
                  letters[code] == '?' ? QStringLiteral("KeyCode %1").arg(code) : expected)
            << code;
    }
    EXPECT_EQ(recorderKeyName(36), QStringLiteral("↩"));
    EXPECT_EQ(menuKeyName(4294967295u), QStringLiteral("KeyCode 4294967295"));
}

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
        EXPECT_EQ(HotkeyConfig::decoded(c.encoded()), c) << c.keyCode;
    }
}

TEST(HotkeyConfig, decodesStoredValues) {
    EXPECT_EQ(HotkeyConfig::decoded(R"({"keyCode":0,"modifierFlags":4352})"),
              (HotkeyConfig{0, 0x1100}));
    // Member order and white space do not matter.
    EXPECT_EQ(HotkeyConfig::decoded(" {\n \"modifierFlags\" : 768, \"keyCode\" : 26 } "),
              (HotkeyConfig{26, 0x300}));
    EXPECT_EQ(HotkeyConfig::decoded(R"({"keyCode":4294967295,"modifierFlags":0})"),
              (HotkeyConfig{4294967295u, 0}));
}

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
