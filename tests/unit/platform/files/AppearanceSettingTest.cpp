/*
 * Checks that the appearance choice survives a round trip through a SettingsStore on a temporary
 * file. The system choice is expressed by the absence of the key, so writing it has to remove what
 * was stored, and reading an absent or unknown value gives system again.
 */
#include "platform/files/AppearanceSetting.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace tavelo::platform {
namespace {

TEST(AppearanceSettingTest, isStoredAsTextAndOnlyWhenChosen) {
    QTemporaryDir dir;
    SettingsStore store{dir.filePath("Tavelo.conf")};
    EXPECT_EQ(AppearanceSetting::read(store), AppearanceChoice::system);
    const struct {
        AppearanceChoice choice;
        const char* stored;  // null: nothing stored
    } cases[] = {
        {AppearanceChoice::dark, "dark"},
        {AppearanceChoice::light, "light"},
        {AppearanceChoice::system, nullptr},
    };
    // The order matters: system comes last, when "light" is still stored, so the missing key
    // proves a removal and not just a skipped write.
    for (const auto& c : cases) {
        AppearanceSetting::write(store, c.choice);
        EXPECT_EQ(AppearanceSetting::read(store), c.choice);
        if (c.stored) {
            EXPECT_EQ(store.rawValue(QStringLiteral("appearance")).toString(), c.stored);
        } else {
            EXPECT_FALSE(store.contains(QStringLiteral("appearance")));
        }
    }
    // What another version or a hand edit left there follows the desktop.
    for (const char* stored : {"Dark", "auto", ""}) {
        // The raw text goes in past AppearanceSetting::write. "Dark" differs from the accepted
        // "dark" in its first letter alone, so matching is case-sensitive.
        store.setString(QStringLiteral("appearance"), QString::fromLatin1(stored));
        EXPECT_EQ(AppearanceSetting::read(store), AppearanceChoice::system) << stored;
    }
}

}  // namespace
}  // namespace tavelo::platform
