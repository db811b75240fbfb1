#include "update/VersionOrder.h"

#include <gtest/gtest.h>

#include <QString>

namespace tavelo::update {
namespace {

struct OrderCase {
    const char* newer;
    const char* older;
};

TEST(VersionOrderTest, NewerVersionsOrderAfterOlderOnes) {
    const OrderCase cases[] = {
        {"1.10", "1.9"},     // digit runs by value, not character by character
        {"2.0.0", "2.0"},    // a longer string extending an equal prefix
        {"1.0.1", "1.0"},    //
        {"2.0", "1.99.99"},  //
        {"10.0", "9.9"},     //
        {"1.2", "1.1.9"},    //
        {"0.1.0", "0.0.9"},  //
        {"1.0b", "1.0a"},    // other characters one by one
        {"1.0a", "1.0"},     //
        {"100000000000000000000000.1", "99999999999999999999999.1"},  // beyond 64 bits
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(std::string(c.newer) + " vs " + c.older);
        const QString newer = QString::fromLatin1(c.newer);
        const QString older = QString::fromLatin1(c.older);
        EXPECT_TRUE(versionOrder(newer, older) > 0);
        EXPECT_TRUE(versionOrder(older, newer) < 0);
    }
}

TEST(VersionOrderTest, EqualVersionsAreEquivalent) {
    const OrderCase cases[] = {
        {"1.0", "1.0"},
        {"0.1.0", "0.1.0"},
        {"1.01", "1.1"},  // leading zeros do not change a number's value
        {"", ""},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(std::string(c.newer) + " vs " + c.older);
        EXPECT_TRUE(versionOrder(QString::fromLatin1(c.newer), QString::fromLatin1(c.older)) == 0);
    }
}

}  // namespace
}  // namespace tavelo::update
