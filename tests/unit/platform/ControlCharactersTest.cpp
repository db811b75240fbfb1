/*
 * Checks that escapeControlCharacters turns control characters into visible `\x` escapes with two
 * hex digits and leaves other text, umlauts and symbols included, as it was, and that logLine
 * applies the same escaping.
 */
#include "platform/ControlCharacters.h"

#include <gtest/gtest.h>

#include "platform/LogLine.h"
#include "support/LogCapture.h"

namespace tavelo::platform {
namespace {

TEST(ControlCharacters, AreWrittenAsEscapesAndEverythingElseStays) {
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {"Screenshot 2026-12-16.png", "Screenshot 2026-12-16.png"},
        {"Bildschirmfoto – Größe ✓.png", "Bildschirmfoto – Größe ✓.png"},
        {"a\x1b[2Jb", "a\\x1b[2Jb"},
        {"line\nbreak\ttab\r", "line\\x0abreak\\x09tab\\x0d"},
        {QString("nul") + QChar(0) + "x", "nul\\x00x"},
        {QString("c1") + QChar(0x9b) + "31m del" + QChar(0x7f), "c1\\x9b31m del\\x7f"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escapeControlCharacters(c.text), c.shown) << c.shown.toStdString();
    }
}

TEST(ControlCharacters, NeverReachTheLog) {
    test::LogCapture log;
    // ESC followed by `]0;` and ended by BEL is a terminal's sequence for setting the window
    // title, so the log must hold both as plain text.
    logLine("⚠️ Cannot load Screenshot \x1b]0;title\x07.png yet");
    EXPECT_EQ(log.lines(), QStringList{"⚠️ Cannot load Screenshot \\x1b]0;title\\x07.png yet"});
}

}  // namespace
}  // namespace tavelo::platform
