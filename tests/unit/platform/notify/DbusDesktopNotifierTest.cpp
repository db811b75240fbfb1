#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

#include "platform/files/FileOpener.h"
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
        QStringList actions;
    };
    std::vector<Received> received;
    QStringList capabilities{QStringLiteral("body")};
    std::vector<uint> closed;

public slots:
    uint Notify(const QString& app, uint replaces, const QString&, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap&, int timeout) {
        received.push_back({app, replaces, summary, body, timeout, actions});
        return uint(received.size());
    }
    QStringList GetCapabilities() { return capabilities; }
    void CloseNotification(uint id) { closed.push_back(id); }

signals:
    void ActionInvoked(uint id, const QString& action);
};

// Keeps what the notifier asks it to open.
class RecordingOpener : public tavelo::platform::FileOpener {
public:
    void open(const QString& file) override { opened << file; }
    void showInFolder(const QString& file) override { shown << file; }
    QStringList opened;
    QStringList shown;
};

// A bus of the test's own, so nothing reaches the desktop of whoever runs the tests, with the
// stand-in service on one connection and the notifier's on another.
class DbusDesktopNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(bus.address().isEmpty()) << bus.failure().toStdString();
        server = QDBusConnection::connectToBus(bus.address(), "server");
        client = QDBusConnection::connectToBus(bus.address(), "client");
        ASSERT_TRUE(server.isConnected());
        ASSERT_TRUE(client.isConnected());
        ASSERT_TRUE(server.registerObject(
            tavelo::platform::DbusDesktopNotifier::objectPath, &service,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        ASSERT_TRUE(server.registerService(tavelo::platform::DbusDesktopNotifier::serviceName));
    }
    void TearDown() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("server"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    }

    QCoreApplication app{argc, argv};
    tavelo::test::PrivateSessionBus bus;
    QDBusConnection server{QString()};
    QDBusConnection client{QString()};
    NotificationServer service;
};

TEST_F(DbusDesktopNotifierTest, TheNotificationReachesTheServiceOnTheBus) {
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

struct ActionCase {
    const char* name;
    QStringList capabilities;
    bool offered;  // by a program that stays to answer a click
    QStringList expectedActions;
};

class FileNotificationTest : public DbusDesktopNotifierTest,
                             public ::testing::WithParamInterface<ActionCase> {};

// A saved file's notification offers to open it or show it in its folder, where the service
// can show actions at all; a click on one opens the file that notification was about.
TEST_P(FileNotificationTest, OffersOpenAndShowInFolderWhereTheServiceHasActions) {
    service.capabilities = GetParam().capabilities;
    auto opener = std::make_unique<RecordingOpener>();
    RecordingOpener& opened = *opener;
    tavelo::platform::DbusDesktopNotifier notifier(client, "Tavelo", std::move(opener));
    if (GetParam().offered) {
        notifier.offerFileActions();
        // Until the service has said what it can do, notifications go plain.
        ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.capabilities().has_value(); }, 10000));
    }
    const QString first = "/home/user/Pictures/Styled Screenshot 2024-12-15 at 13.57.16.png";
    const QString second = "/home/user/Pictures/Styled Screenshot 2024-12-15 at 13.57.20.png";
    notifier.notifyFile("Image Saved", "saved", first);
    notifier.notifyFile("Image Saved", "saved", second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.received.size() >= 2; }, 10000));
    EXPECT_EQ(service.received[0].actions, GetParam().expectedActions);
    EXPECT_EQ(service.received[1].actions, GetParam().expectedActions);
    if (GetParam().expectedActions.isEmpty()) {
        return;
    }

    // Ids are the service's: 1 for the first notification, 2 for the second.
    QTest::qWait(100);  // the notifier learns the ids from the replies
    emit service.ActionInvoked(2, "show-in-folder");
    emit service.ActionInvoked(1, "open");
    emit service.ActionInvoked(9, "open");  // another program's notification
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.opened.isEmpty(); }, 10000));
    QTest::qWait(100);
    EXPECT_EQ(opened.shown, QStringList{second});
    EXPECT_EQ(opened.opened, QStringList{first});
}

INSTANTIATE_TEST_SUITE_P(
    Services, FileNotificationTest,
    ::testing::Values(ActionCase{"withActions",
                                 {"body", "actions", "persistence"},
                                 true,
                                 {"open", "Open", "show-in-folder", "Show in Folder"}},
                      ActionCase{"withoutActions", {"body", "body-markup"}, true, {}},
                      ActionCase{"notOfferedByAOneOffCommand", {"body", "actions"}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// An offer carries its action as a button and as the click on the notification; a later offer
// replaces the one still shown, and the action reaches only its own offer.
TEST_F(DbusDesktopNotifierTest, AnOfferRunsItsActionAndReplacesTheOfferBeforeIt) {
    service.capabilities = {"body", "actions"};
    tavelo::platform::DbusDesktopNotifier notifier(client);
    notifier.offerFileActions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.capabilities().has_value(); }, 10000));
    QStringList acted;
    notifier.offerAction("New Screenshot", "first", "Style", [&] { acted << "first"; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.received.size() == 1; }, 10000));
    QTest::qWait(100);  // the notifier learns the id from the reply
    notifier.offerAction("New Screenshot", "second", "Style", [&] { acted << "second"; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.received.size() == 2; }, 10000));
    EXPECT_EQ(service.received[0].actions, QStringList({"default", "Style", "offered", "Style"}));
    EXPECT_EQ(service.received[0].replaces, 0u);
    EXPECT_EQ(service.received[1].replaces, 1u) << "the first offer is replaced";

    // The stand-in gives the replacement a new id (2); a real service keeps the old one.
    QTest::qWait(100);
    emit service.ActionInvoked(2, "offered");
    emit service.ActionInvoked(2, "default");
    emit service.ActionInvoked(2, "open");     // not an offer's action
    emit service.ActionInvoked(7, "default");  // another program's notification
    ASSERT_TRUE(QTest::qWaitFor([&] { return !acted.isEmpty(); }, 10000));
    QTest::qWait(100);
    // Taken up once, the offer is spent and closed: a second click does nothing.
    EXPECT_EQ(acted, QStringList({"second"}));
    EXPECT_EQ(service.closed, std::vector<uint>{2});
}

// An offer made before the service has said what it can show waits for the answer, rather than
// go out without its action.
TEST_F(DbusDesktopNotifierTest, AnOfferMadeBeforeTheServiceAnswersWaitsForIt) {
    service.capabilities = {"body", "actions"};
    tavelo::platform::DbusDesktopNotifier notifier(client);
    notifier.offerFileActions();
    notifier.offerAction("New Screenshot", "early", "Style", [] {});
    ASSERT_FALSE(notifier.capabilities().has_value()) << "answered before the offer was made";
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.received.size() == 1; }, 10000));
    EXPECT_EQ(service.received[0].body, "early");
    EXPECT_EQ(service.received[0].actions, QStringList({"default", "Style", "offered", "Style"}));
}

// Without actions the notification still tells of the screenshot, plainly.
TEST_F(DbusDesktopNotifierTest, AnOfferGoesPlainWhereTheServiceShowsNoActions) {
    service.capabilities = {"body"};
    tavelo::platform::DbusDesktopNotifier notifier(client);
    notifier.offerFileActions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.capabilities().has_value(); }, 10000));
    notifier.offerAction("New Screenshot", "plain", "Style", [] {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.received.size() == 1; }, 10000));
    EXPECT_EQ(service.received[0].summary, "New Screenshot");
    EXPECT_EQ(service.received[0].body, "plain");
    EXPECT_TRUE(service.received[0].actions.isEmpty());
}

}  // namespace

#include "DbusDesktopNotifierTest.moc"
