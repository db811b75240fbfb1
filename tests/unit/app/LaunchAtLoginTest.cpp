/*
 * Tests how LaunchAtLogin keeps a stored wish and the system's login-item registration in step. A
 * fake service holds the registration and can be told to fail, while the wish lives in a real
 * SettingsStore in a temporary directory. The tests cover the three ways the two meet: the sync at
 * startup, the menu toggle, and copying the registration back into the setting.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/LaunchAtLogin.h"
#include "platform/files/SettingsKeys.h"
#include "platform/files/SettingsStore.h"
#include "platform/session/LoginItemService.h"
#include "support/LogCapture.h"

namespace {

using tavelo::app::LaunchAtLogin;
using tavelo::test::LogCapture;

const tavelo::platform::BoolSetting& wish = tavelo::platform::settings::launchAtLoginEnabled;

// A login-item service whose calls succeed or fail on demand.
class FakeLoginItems : public tavelo::platform::LoginItemService {
public:
    bool isEnabled() const override { return enabled; }
    bool registerItem(QString* error) override { return change(true, error); }
    bool unregisterItem(QString* error) override { return change(false, error); }

    bool enabled = false;
    bool fail = false;
    // Counts failed attempts as well, so zero means that the service was never asked to change
    // anything.
    int calls = 0;

private:
    // Both register and unregister end here. On failure the registration stays as it was and the
    // text goes through error, which must then point to a valid string; on success error is left
    // untouched.
    bool change(bool to, QString* error) {
        ++calls;
        if (fail) {
            *error = "The operation couldn’t be completed.";
            return false;
        }
        enabled = to;
        return true;
    }
};

class LaunchAtLoginTest : public ::testing::Test {
protected:
    LaunchAtLoginTest() : store(dir.filePath("Tavelo.conf")) {}

    // The order of these members matters: store takes its path from dir, and launch is built from
    // store and service, so each must be declared after what it uses.
    QTemporaryDir dir;
    tavelo::platform::SettingsStore store;
    FakeLoginItems service;
    LaunchAtLogin launch{store, service};
};

TEST_F(LaunchAtLoginTest, StartupSync) {
    const struct {
        const char* name;
        std::optional<bool> wish;
        bool registered;
        bool fail;
        bool registeredAfter;
        QStringList lines;
    } cases[] = {
        {"fresh install", std::nullopt, false, false, false, {}},
        {"wish on", true, false, false, true, {"✅ Launch at Login enabled at startup"}},
        {"wish on, already registered",
         true,
         true,
         false,
         true,
         {"✅ Launch at Login enabled at startup"}},
        {"wish off, registered",
         false,
         true,
         false,
         false,
         {"ℹ️ Launch at Login disabled at startup"}},
        {"wish off, not registered", false, false, false, false, {}},
        {"wish on, failing",
         true,
         false,
         true,
         false,
         {"❌ Failed to sync Launch at Login at startup: The operation couldn’t be completed."}},
    };
    for (const auto& c : cases) {
        // All cases share one fixture, so the key is removed first; otherwise "nothing stored"
        // would see the wish of the case before.
        store.remove(wish.key);
        if (c.wish) {
            wish.write(store, *c.wish);
        }
        service.enabled = c.registered;
        service.fail = c.fail;
        LogCapture log;
        launch.syncAtStartup();
        EXPECT_EQ(log.lines(), c.lines) << c.name;
        EXPECT_EQ(service.enabled, c.registeredAfter) << c.name;
        // The sync must leave the wish alone, even when the service fails: in the last case it
        // still reads true while the registration stays false. An unset wish reads as false.
        EXPECT_EQ(wish.read(store), c.wish.value_or(false)) << c.name;
    }
}

TEST_F(LaunchAtLoginTest, MenuToggleFlipsTheRegistrationAndRecordsIt) {
    LogCapture log;
    EXPECT_EQ(launch.toggleFromMenu(), true);
    EXPECT_TRUE(wish.read(store));
    EXPECT_EQ(launch.toggleFromMenu(), false);
    EXPECT_FALSE(wish.read(store));
    EXPECT_EQ(log.lines(),
              QStringList({"ℹ️ Launch at Login enabled", "ℹ️ Launch at Login disabled"}));

    service.fail = true;
    log.clear();
    // A failed toggle returns nullopt rather than a state, and the setting keeps the false left by
    // the second toggle.
    EXPECT_EQ(launch.toggleFromMenu(), std::nullopt);
    EXPECT_FALSE(wish.read(store));
    EXPECT_EQ(log.lines(), QStringList({"❌ Failed to update Launch at Login: The operation "
                                        "couldn’t be completed."}));
}

TEST_F(LaunchAtLoginTest, HomeAppearanceCopiesTheRegistrationIntoTheSetting) {
    LogCapture log;
    launch.copyStatusIntoSetting();
    // An unset wish reads as false and the service starts unregistered, so the two already agree
    // and the key must stay absent.
    EXPECT_FALSE(store.contains(wish.key)) << "no difference, no write";
    EXPECT_EQ(service.calls, 0);

    // Set directly, not through registerItem, like a registration changed outside the app.
    service.enabled = true;
    launch.copyStatusIntoSetting();
    EXPECT_TRUE(wish.read(store));
    EXPECT_EQ(log.lines(), QStringList({"ℹ️ Launch at Login enabled from HomeView"}));
}

}  // namespace
