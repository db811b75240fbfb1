// The tray host's comings and goings on a real D-Bus (a bus daemon of the test's own), with a
// second connection standing in for the panel that owns the StatusNotifierWatcher name.
#include "platform/session/TrayHostWatcher.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSignalSpy>

#include "support/PrivateBusSuite.h"

namespace tavelo::platform {
namespace {

const QString watcherName = QStringLiteral("org.kde.StatusNotifierWatcher");

class TrayHostWatcherTest : public test::PrivateBusSuite<TrayHostWatcherTest, QCoreApplication> {
public:
    static constexpr char name[] = "TrayHostWatcherTest";

protected:
    void SetUp() override {
        PrivateBusSuite::SetUp();
        panel = QDBusConnection::connectToBus(bus->address(), QStringLiteral("panel"));
        ASSERT_TRUE(panel.isConnected());
        ASSERT_TRUE(panel.registerService(watcherName));
    }
    void TearDown() override {
        panel.unregisterService(watcherName);
        QDBusConnection::disconnectFromBus(QStringLiteral("panel"));
    }

    QDBusConnection panel{QStringLiteral("unset")};
};

TEST_F(TrayHostWatcherTest, aPanelThatLeavesIsNoticedAndOneThatComesBackIsPresentAgain) {
    TrayHostWatcher watcher;
    QSignalSpy left(&watcher, &TrayHostWatcher::trayHostLeft);
    EXPECT_TRUE(watcher.trayHostPresent());

    ASSERT_TRUE(panel.unregisterService(watcherName));
    ASSERT_TRUE(left.wait(5000));
    EXPECT_FALSE(watcher.trayHostPresent());

    // A panel that restarts takes the name again: the caller's second look finds it.
    ASSERT_TRUE(panel.registerService(watcherName));
    EXPECT_TRUE(watcher.trayHostPresent());
    EXPECT_EQ(left.count(), 1);
}

}  // namespace
}  // namespace tavelo::platform
