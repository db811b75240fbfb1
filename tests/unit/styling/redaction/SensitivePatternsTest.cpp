#include "styling/redaction/SensitivePatterns.h"

#include <gtest/gtest.h>

#include <optional>

using tavelo::styling::firstSensitivePattern;

namespace {

constexpr int kEmail = 0;
constexpr int kCard = 1;
constexpr int kAddress = 2;
constexpr int kKey = 3;

struct Case {
    const char* name;
    const char* text;
    std::optional<int> pattern;
};

// Key bodies of 23 and 24 letters and digits.
#define KEY23 "4eC39HqLyjWDarjtT1zdp7d"
#define KEY24 "4eC39HqLyjWDarjtT1zdp7dc"

const Case kCases[] = {
    {"lowerCaseEmail", "write to alice.smith@example.com today", kEmail},
    {"upperCaseEmail", "ALICE@EXAMPLE.ORG", kEmail},
    {"emailWithoutDomainSuffix", "admin@localhost", std::nullopt},
    {"thirteenDigitsWithSpaces", "card 4 1 1 1 1 1 1 1 1 1 1 1 1", kCard},
    {"thirteenDigitsWithHyphens", "4-1-1-1-1-1-1-1-1-1-1-1-1", kCard},
    {"twelveDigitsWithSpaces", "card 4 1 1 1 1 1 1 1 1 1 1 1", std::nullopt},
    {"twelveDigitsWithHyphens", "4-1-1-1-1-1-1-1-1-1-1-1", std::nullopt},
    {"groupedCardNumber", "4111 1111 1111 1111", kCard},
    {"twelveDigitRun", "Order 123456789012", std::nullopt},
    {"cardAtLineEnds", "4111111111111111", kCard},
    {"cardInPunctuation", "(4111-1111-1111-1111).", kCard},
    // Hex and alphanumeric tokens hold long digit runs that are not card numbers.
    {"commitHashWithLongDigitRun", "commit 3f2a41111111111111119c0e", std::nullopt},
    {"hexRequestId", "request-id: 0x80412345678901234", std::nullopt},
    {"digitsBeforeLetters", "build 2024031514221234abc", std::nullopt},
    {"twentyDigitNumber", "Trace 12345678901234567890", std::nullopt},
    {"internationalPhoneNumber", "Call +234 803 555 0147 today", std::nullopt},
    {"cardAfterPlusWord", "Visa+ 4111 1111 1111 1111", kCard},
    {"uuidWithDigitGroups", "id 12345678-1234-1234-1234-123456789012", std::nullopt},
    {"address", "Server 192.168.1.24 online", kAddress},
    {"impossibleAddress", "999.999.999.999", kAddress},
    {"fourPartVersion", "version 1.2.3.4", kAddress},
    {"threePartVersion", "version 1.2.3", std::nullopt},
    {"phoneNumber", "+1 (555) 010-4477", std::nullopt},
    {"date", "2024-03-15 14:22", std::nullopt},
    {"keyWithUnderscores23", "sk_live_" KEY23, std::nullopt},
    {"keyWithUnderscores24", "sk_live_" KEY24, kKey},
    {"keyWithHyphens23", "sk-live-" KEY23, std::nullopt},
    {"keyWithHyphens24", "sk-live-" KEY24, kKey},
    {"keyWithMixedSeparators", "sk_live-" KEY24, kKey},
    {"keyPrefixInCapitals", "SK_LIVE_" KEY24, kKey},
    {"keyInAssignment", "STRIPE_SECRET_KEY=sk_live_" KEY24 ";", kKey},
    {"testKey", "sk_test_" KEY24, std::nullopt},
    {"publishableKey", "pk_live_" KEY24, std::nullopt},
    {"plainWords", "Save changes", std::nullopt},
    // The first pattern found wins.
    {"emailBeforeAddress", "root@10.0.0.1.example.com", kEmail},
};

class SensitivePatterns : public ::testing::TestWithParam<Case> {};

TEST_P(SensitivePatterns, findTheFirstMatchingPatternAnywhereInTheLine) {
    EXPECT_EQ(firstSensitivePattern(QString::fromUtf8(GetParam().text)), GetParam().pattern)
        << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, SensitivePatterns, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SensitivePatternsList, holdsFourCaseInsensitivePatternsInOrder) {
    const auto& patterns = tavelo::styling::sensitivePatterns();
    ASSERT_EQ(patterns.size(), 4u);
    for (const auto& p : patterns) {
        EXPECT_TRUE(p.isValid()) << p.pattern().toStdString();
        EXPECT_TRUE(p.patternOptions() & QRegularExpression::CaseInsensitiveOption);
    }
}

}  // namespace
