#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QScopeGuard>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

#include "platform/notify/DbusDesktopNotifier.h"
#include "support/PrivateSessionBus.h"

namespace {

int argc = 1;
char arg0[] = "DbusDesktopNotifierTest";
char* argv[] = {arg0};

// A stand-in for the desktop's notification service that keeps what it is sent.
class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Received {
        QString app;
        uint replaces;
        QString summary;
        QString body;
        int timeout;
    };
    std::vector<Received> received;

public slots:
    uint Notify(const QString& app, uint replaces, const QString&, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap&, int timeout) {
        received.push_back({app, replaces, summary, body, timeout});
        return uint(received.size());
    }
};

TEST(DbusDesktopNotifierTest, TheNotificationReachesTheServiceOnTheBus) {
    QCoreApplication app(argc, argv);
    // A bus of the test's own, so nothing reaches the desktop of whoever runs the tests.
    tavelo::test::PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << bus.failure().toStdString();
    const auto disconnect = qScopeGuard([] {
        QDBusConnection::disconnectFromBus(QStringLiteral("server"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    });
    QDBusConnection server = QDBusConnection::connectToBus(bus.address(), "server");
    QDBusConnection client = QDBusConnection::connectToBus(bus.address(), "client");
    ASSERT_TRUE(server.isConnected());
    ASSERT_TRUE(client.isConnected());

    NotificationServer service;
    ASSERT_TRUE(server.registerObject(tavelo::platform::DbusDesktopNotifier::objectPath, &service,
                                      QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(server.registerService(tavelo::platform::DbusDesktopNotifier::serviceName));

    tavelo::platform::DbusDesktopNotifier notifier(client);
    notifier.requestPermission();
    notifier.notify("Image Saved", "Your styled image was saved to the Desktop.");
    notifier.notify("Image Not Saved", "The styled image could not be saved: Disk full");

    ASSERT_TRUE(QTest::qWaitFor([&] { return service.received.size() >= 2; }, 10000))
        << service.received.size() << " notifications arrived";
    ASSERT_EQ(service.received.size(), 2u);
    EXPECT_EQ(service.received[0].app, "Tavelo");
    EXPECT_EQ(service.received[0].replaces, 0u) << "a new notification each time";
    EXPECT_EQ(service.received[0].summary, "Image Saved");
    EXPECT_EQ(service.received[0].body, "Your styled image was saved to the Desktop.");
    EXPECT_EQ(service.received[0].timeout, -1);
    EXPECT_EQ(service.received[1].summary, "Image Not Saved");
}

}  // namespace

#include "DbusDesktopNotifierTest.moc"
