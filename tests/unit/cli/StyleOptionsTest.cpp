/*
 * Checks the command-line parser against the option list, the style properties and the limits on
 * their values, without starting a process. A shared helper puts a fixed input and output in front
 * of the options, so a test spells out only those it is about. The tests then read the result's
 * two optionals, the parsed options or the error.
 */
#include "cli/StyleOptions.h"

#include <gtest/gtest.h>

#include "cli/StyleOptionList.h"
#include "styling/model/StyleProperties.h"

using tavelo::cli::StyleOptionList;
using tavelo::cli::StyleOptions;
using Property = tavelo::styling::StyleModel::Property;

namespace {

StyleOptions::Parsed parse(QStringList options) {
    return StyleOptions::parse(QStringList{"in.png", "-o", "out.png"} + options);
}

// Every option the help lists is one the parser takes, and every style property's option is
// listed.
TEST(StyleOptions, everyListedOptionIsParsedAndEveryPropertyOptionListed) {
    for (const auto& option : StyleOptionList::all()) {
        SCOPED_TRACE(option.name.toStdString());
        QStringList args{option.name};
        // A '?' stands in as the value, and an option may well refuse it. Only an error about an
        // unknown name or a missing value fails the test.
        if (!option.isSwitch()) {
            args << "?";
        }
        const auto parsed = parse(args);
        if (parsed.error) {
            EXPECT_FALSE(parsed.error->message.startsWith("unknown option"));
            EXPECT_FALSE(parsed.error->message.contains("needs a value"));
        }
        // A switch is searched with a trailing space, so a longer option that merely begins with
        // its name does not count as a match.
        EXPECT_TRUE(StyleOptionList::help().contains(
            option.name + (option.isSwitch() ? " " : " " + option.valueName)));
    }
    for (const auto& row : tavelo::styling::StyleProperties::all()) {
        if (row.option) {
            EXPECT_NE(StyleOptionList::find(row.option->name), nullptr)
                << row.option->name.toStdString();
        }
    }
}

// The command line refuses what a document refuses, in the same words, and takes the values
// at the limits.
TEST(StyleOptions, valuesBeyondTheLimitsAreRefusedAsInDocuments) {
    // Where a limit exists, the bad value lies just past one end of it, such as 1001 against 1000.
    const struct {
        const char* option;
        const char* good;
        const char* bad;
        const char* expected;
    } cases[] = {
        {"--shadow-blur", "1000", "1001", "a number from 0 to 1000"},
        {"--padding", "20000", "-0.5", "a number from 0 to 20000"},
        {"--noise", "100", "101", "a number from 0 to 100"},
        {"--aspect", "20:1", "21:1", "at most 20 to 1"},
        {"--size", "16384x1", "16385x1", "whole pixels from 1 to 16384"},
        {"--offset", "-20000,0", "0,20001", "two numbers from -20000 to 20000, y down"},
        {"--mesh-colors", "red,red,red,red,red,red,red,red,red", "red,red,red",
         "9 comma-separated colours"},
        {"--align", "LEFT", "middle", "center, top, bottom, left or right"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        const auto good = parse({c.option, c.good});
        ASSERT_TRUE(good.options.has_value()) << good.error->message.toStdString();
        const auto bad = parse({c.option, c.bad});
        ASSERT_TRUE(bad.error.has_value());
        EXPECT_EQ(bad.error->kind, StyleOptions::Error::Kind::badValue);
        EXPECT_TRUE(bad.error->message.contains(c.expected)) << bad.error->message.toStdString();
        // Both arguments go in with one call, so a value is not itself searched for placeholders.
        // The first case must begin with "invalid value '1001' for --shadow-blur".
        EXPECT_TRUE(bad.error->message.startsWith(
            QStringLiteral("invalid value '%1' for %2").arg(c.bad, c.option)))
            << bad.error->message.toStdString();
    }
}

// The last of a repeated option wins, and only what was given is set.
TEST(StyleOptions, onlyGivenPropertiesAreSetAndTheLastValueWins) {
    const auto parsed = parse({"--padding", "4", "--noise=50", "--padding", "9"});
    ASSERT_TRUE(parsed.options.has_value());
    const StyleOptions& o = *parsed.options;
    EXPECT_EQ(o.style.at(Property::padding), QJsonValue(9));
    // The percentage is stored as a fraction: 50 becomes 0.5.
    EXPECT_EQ(o.style.at(Property::noise), QJsonValue(0.5));
    EXPECT_FALSE(o.sets(Property::verticalPadding));
}

}  // namespace
