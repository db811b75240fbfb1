#include "ocr/LineText.h"

#include <gtest/gtest.h>

using tavelo::ocr::LineText;
using tavelo::ocr::WordGaps;

namespace {

// Gaps as WordGaps measures them, in shares of the line's height.
const WordGaps::Gap space{false, 0.5};
const WordGaps::Gap narrow{false, 0.25};  // beside a thin letter: narrower than most spaces
const WordGaps::Gap tight{false, 0.08};   // between two letters of one word
const WordGaps::Gap underscore{true, 0.05};

struct Case {
    const char* name;
    std::vector<QString> words;
    std::vector<WordGaps::Gap> gaps;
    QString expected;
};

TEST(LineText, joinsWordsWithWhatLiesBetweenThem) {
    const Case cases[] = {
        {"spacesStay", {"Server", "10.0.0.1", "online"}, {space, space}, "Server 10.0.0.1 online"},
        {"narrowGapOutsideAKeyIsASpace", {"hello", "world"}, {narrow}, "hello world"},
        {"tightGapAfterAFullStopJoins",
         {"OSCAR.TANAKA@EXAMPLE.", "CO.UK"},
         {tight},
         "OSCAR.TANAKA@EXAMPLE.CO.UK"},
        {"tightGapBeforeAnAtSignJoins", {"ana", "@mail.org"}, {tight}, "ana@mail.org"},
        {"spaceAfterAFullStopStays", {"Done.", "Next"}, {space}, "Done. Next"},
        {"tightGapBetweenLettersIsStillASpace", {"in", "use"}, {tight}, "in use"},
        {"underscoreBetweenWords",
         {"KEY=sk", "live", "51Habc"},
         {underscore, underscore},
         "KEY=sk_live_51Habc"},
        {"underscoreAlreadyRead", {"sk_", "live", "_abc"}, {underscore, underscore}, "sk_live_abc"},
        // Beside the full stops of an address, gaps as wide as narrow spaces still join.
        {"addressInCapitals",
         {"ALICE.", "TANAKA@COMPANY", ".CO.UK", "today"},
         {narrow, narrow, narrow},
         "ALICE.TANAKA@COMPANY.CO.UK today"},
        {"noAtSignNoJoin", {"Done.", "Next"}, {narrow}, "Done. Next"},
        // Marks the recogniser reads into the white ends of the crop.
        {"marksAtTheEnds",
         {"_", "\u2018Secret", "key:", "sk_live_abc", "|"},
         {space, space, space, space},
         "Secret key: sk_live_abc"},
        {"dashesAtTheEnds", {"\u2014", "Gateway", "10.0.0.1-"}, {space, space}, "Gateway 10.0.0.1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LineText::join(c.words, c.gaps), c.expected) << c.name;
    }
}

// A live key is a fixed prefix and then letters and digits only, so what the recogniser makes of
// it can be repaired: narrow gaps inside it, "l" read as "1", "I" or "|", "0" read as "@".
TEST(LineText, repairsLiveKeysAsTheRecogniserMisreadsThem) {
    const Case cases[] = {
        {"splitAtNarrowGaps",
         {"sk-", "Live-", "51HqLyjWDar", "jtT1zdp7dc"},
         {narrow, narrow, narrow},
         "sk-live-51HqLyjWDarjtT1zdp7dc"},
        {"thinLettersMisread", {"sk_1ive_@84z|Q"}, {}, "sk_live_084zlQ"},
        {"spaceEndsTheKey", {"sk_live_abc", "next"}, {space}, "sk_live_abc next"},
        {"punctuationEndsTheKey", {"sk_live_abc,", "next"}, {space}, "sk_live_abc, next"},
        {"twoKeysOnALine", {"sk_live_a|", "sk-live-b@"}, {space}, "sk_live_al sk-live-b0"},
        {"noPrefixNoRepair", {"ask_olive_@1"}, {}, "ask_olive_@1"},
        {"thinLetterReadTwice", {"sk-1live-abc"}, {}, "sk-live-abc"},
        {"missedUnderscoresReadAsSpaces",
         {"KEY=sk", "Live", "ddZh", "Ou"},
         {space, narrow, narrow},
         "KEY=sk_live_ddZhOu"},
        {"oddGlyphsInTheBody", {"sk_live_Qé6€x"}, {}, "sk_live_Qe6xx"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LineText::join(c.words, c.gaps), c.expected) << c.name;
    }
}

// Each further reading costs as much as the first, so only lines whose text looks like a damaged
// name get one.
TEST(LineText, asksForFurtherReadingsOnlyOfDamagedNames) {
    const struct {
        const char* text;
        bool second;
    } cases[] = {
        {"Signed in as ivanfinbox.example.net", true},  // "@" read as a letter
        {"Email: OSCAR. TANAKAGCOMPANY .CO.UK", true},
        {"Signed in as ivan@inbox.example.net", false},  // whole
        {"sk_live_SBERIAU2L4CngGYL9yfosge", true},       // 23 characters
        {"sk_live_SBfRiAU2L4CngGYIJ9yfosgc", false},     // 24
        {"Gateway 203.105,7.234", true},
        {"Gateway 8.196.241.1355", true},
        {"Gateway 10.0.0.1", false},
        {"Version 2.14.3", false},  // three groups are versions and dates
        {"Released 15.12.2026", false},
        {"Saved to your library", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LineText::deservesFurtherReadings(c.text), c.second) << c.text;
    }
}

}  // namespace
