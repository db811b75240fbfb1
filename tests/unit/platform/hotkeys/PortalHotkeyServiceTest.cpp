// The portal backend against a stand-in portal on a private D-Bus daemon.
#include "platform/hotkeys/PortalHotkeyService.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <optional>

#include "support/LogCapture.h"
#include "support/PrivateSessionBus.h"

// One entry of the shortcut lists a portal answers with: a(sa{sv}).
struct AnsweredShortcut {
    QString id;
    QVariantMap properties;
};
// Lets the struct travel inside a QVariant. The two stream operators below and the registration in
// application() are needed as well before QtDBus can marshal it.
Q_DECLARE_METATYPE(AnsweredShortcut)

QDBusArgument& operator<<(QDBusArgument& argument, const AnsweredShortcut& shortcut) {
    // The begin and end calls must pair up, and the two fields must go out in this order: together
    // they produce the signature (sa{sv}), and a swapped pair would be another type on the wire.
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

// The mirror of the writer, with the fields read in the order they were written.
// qDBusRegisterMetaType needs both directions, although shortcutsOf() reads its entries by hand.
const QDBusArgument& operator>>(const QDBusArgument& argument, AnsweredShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

using tavelo::platform::GlobalHotkeyService;
using tavelo::platform::HotkeyRemedy;
using tavelo::platform::HotkeyState;
using tavelo::platform::HotkeyStatus;
using tavelo::platform::PortalHotkeyService;

namespace {

const QString takeAndEdit = QStringLiteral("take-screenshot-and-edit");
const QString copyScreenshot = QStringLiteral("copy-screenshot");
const QString selectArea = QStringLiteral("select-area");

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// Answers CreateSession and BindShortcuts the way the desktop portal does: a request object
// path at once, the outcome later as that request's Response signal.
class FakePortal : public QDBusVirtualObject {
public:
    // One BindShortcuts call as it arrived: the session's object path from the first argument and
    // the flattened shortcut list from the second.
    struct Bound {
        QString session;
        QStringList shortcuts;  // "id|description|preferred trigger"
    };

    explicit FakePortal(QDBusConnection bus) : bus_(bus) {}

    QString introspect(const QString&) const override { return QString(); }

    // Called on the thread the object was moved to, not on the test's. Returning true says the
    // message was answered here; false leaves it to QtDBus, which replies with an error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        const QString member = message.member();
        // Only the interface name is compared. Whichever property is asked for, the answer is the
        // unsigned number 2, wrapped in a QDBusVariant because a property read returns a variant.
        if (member == u"Get" && message.arguments().value(0) ==
                                    QStringLiteral("org.freedesktop.portal.GlobalShortcuts")) {
            bus_.send(message.createReply(QVariant::fromValue(QDBusVariant(2u))));
            return true;
        }
        if (member == u"Close") {
            // Close is called on the session object itself, so the message path is the session
            // handle. Tests compare it with the path recorded for the bind.
            QMutexLocker lock(&mutex_);
            closed_ << message.path();
            bus_.send(message.createReply());
            return true;
        }
        if (member != u"CreateSession" && member != u"BindShortcuts") {
            return false;
        }
        // Both methods carry their options as the last argument, so one line serves CreateSession,
        // where they come first too, and BindShortcuts, where the session and the shortcuts
        // precede them.
        const QVariantMap options =
            qdbus_cast<QVariantMap>(message.arguments().constLast().value<QDBusArgument>());
        // Turns the caller's unique bus name into a path element: ":1.42" loses its colon and
        // becomes "1_42", since a dot is not allowed in an object path.
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        // With sender 1_42 and handle_token "t" this gives
        // /org/freedesktop/portal/desktop/request/1_42/t. The caller can work out the same path
        // beforehand and listen on it before the Response is sent.
        const QString request =
            QStringLiteral("%1/request/%2/%3")
                .arg(portalPath, sender, options.value(QStringLiteral("handle_token")).toString());
        QVariantMap results;
        // Held to the end of the function, past both sends. A test that sees a new entry through
        // bound() or sessions() therefore knows the Response has already been handed to the bus.
        QMutexLocker lock(&mutex_);
        if (member == u"CreateSession") {
            // One entry per CreateSession call, even when the options carry no shortcuts: the
            // missing value then yields an empty list, so created().size() still counts the calls.
            created_.push_back(shortcutsOf(options.value(QStringLiteral("shortcuts"))));
            if (answerAtCreate_) {
                // KDE's way: what it bound comes back at once, with the key it describes.
                QList<AnsweredShortcut> list;
                // Each id doubles as its description. An empty trigger is passed on as an empty
                // trigger_description, which stands for a shortcut that got no key.
                for (const auto& [id, trigger] : *answerAtCreate_) {
                    list << AnsweredShortcut{id,
                                             {{QStringLiteral("description"), id},
                                              {QStringLiteral("trigger_description"), trigger}}};
                }
                results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(list));
            }
            // The path depends only on the sender and the token, so a client that reuses its token
            // on one connection gets the same session path again.
            const QString session =
                QStringLiteral("%1/session/%2/%3")
                    .arg(portalPath, sender,
                         options.value(QStringLiteral("session_handle_token")).toString());
            results.insert(QStringLiteral("session_handle"), session);
            // Recorded whatever refuse_ says, so a refused session still shows up in sessions()
            // and a test can wait for it.
            sessions_ << session;
        } else {
            // Nothing is added to the results here: a granted bind answers with an empty map, and
            // the service has only the response code to go by.
            bound_.push_back({message.arguments().value(0).value<QDBusObjectPath>().path(),
                              shortcutsOf(message.arguments().value(1))});
        }
        // The method reply goes out before the signal, so the caller has the request path in hand
        // by the time the outcome arrives.
        bus_.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QDBusMessage response = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        // refuse_ is a uint and results a QVariantMap, which gives the signal the signature ua{sv}
        // that Response is declared with.
        response << refuse_ << results;
        bus_.send(response);
        return true;
    }

    // "id|description|preferred trigger" for each entry of an a(sa{sv}) list.
    static QStringList shortcutsOf(const QVariant& value) {
        QStringList shortcuts;
        // An absent option arrives as an invalid QVariant and ends here as an empty list instead
        // of being read as an array.
        if (!value.canConvert<QDBusArgument>()) {
            return shortcuts;
        }
        // Reading a QDBusArgument moves its position forward, so the begin, read and end calls
        // below have to follow the nesting of the data exactly: array, then structure, then its
        // two fields.
        const QDBusArgument list = value.value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString id;
            QVariantMap properties;
            list.beginStructure();
            list >> id >> properties;
            list.endStructure();
            // A property the entry lacks becomes an empty part, but both separators stay: a
            // shortcut with no preferred key reads "select-area|Select Area|".
            shortcuts << id + u'|' + properties.value("description").toString() + u'|' +
                             properties.value("preferred_trigger").toString();
        }
        list.endArray();
        return shortcuts;
    }

    // Plays the user changing a key in the desktop's settings. It is called from the test's thread
    // and touches none of the recorded lists, so it takes no lock.
    void changeShortcuts(const QString& session, const QString& id, const QString& trigger) {
        QDBusMessage signal = QDBusMessage::createSignal(
            portalPath, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"),
            QStringLiteral("ShortcutsChanged"));
        const QList<AnsweredShortcut> list{
            {id, {{QStringLiteral("trigger_description"), trigger}}}};
        signal << QVariant::fromValue(QDBusObjectPath(session)) << QVariant::fromValue(list);
        bus_.send(signal);
    }

    void activate(const QString& session, const QString& id) {
        QDBusMessage signal = QDBusMessage::createSignal(
            portalPath, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"),
            QStringLiteral("Activated"));
        // The argument types have to match the Activated signal: object path, string, 64-bit
        // unsigned timestamp and a map. The timestamp is a fixed 1, as no test looks at it.
        signal << QVariant::fromValue(QDBusObjectPath(session)) << id << qulonglong(1)
               << QVariantMap();
        bus_.send(signal);
    }

    // Returns a copy made under the lock, because the portal thread may append while the test is
    // still reading. The three getters below do the same.
    std::vector<Bound> bound() {
        QMutexLocker lock(&mutex_);
        return bound_;
    }
    QStringList sessions() {
        QMutexLocker lock(&mutex_);
        return sessions_;
    }
    QStringList closed() {
        QMutexLocker lock(&mutex_);
        return closed_;
    }
    std::vector<QStringList> created() {
        QMutexLocker lock(&mutex_);
        return created_;
    }
    // Goes into every Response, for CreateSession as for BindShortcuts. Tests set it before the
    // service that should meet the refusal is made.
    uint refuse_ = 0;  // the Response code: 0 granted, 1 cancelled by the user
    // Set: CreateSession answers with these ids and the keys bound to them, as KDE's does.
    std::optional<std::vector<std::pair<QString, QString>>> answerAtCreate_;

private:
    QDBusConnection bus_;
    // Guards the four lists below, which the portal thread fills and the test thread reads.
    QMutex mutex_;
    std::vector<Bound> bound_;
    QStringList sessions_;
    QStringList closed_;
    std::vector<QStringList> created_;
};

// Built on the first call and shared by all tests, as a process may have only one application
// object. argc and argv are static because the application keeps referring to them.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "PortalHotkeyServiceTest";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // Without these registrations QtDBus could not marshal the shortcut lists that FakePortal puts
    // into its results and signals. The list type needs its own, beside that of its element.
    qDBusRegisterMetaType<AnsweredShortcut>();
    qDBusRegisterMetaType<QList<AnsweredShortcut>>();
    return app;
}

// Gives each test a bus daemon, a client connection for the service and a second connection for
// the portal, so that every call and signal really crosses the bus.
class PortalHotkeyServiceTest : public testing::Test {
protected:
    void SetUp() override {
        application();
        bus = std::make_unique<tavelo::test::PrivateSessionBus>();
        ASSERT_FALSE(bus->address().isEmpty()) << bus->failure().toStdString();
        // connectToBus() hands back an existing connection when its name is already in use. The
        // counter gives every test fresh names, such as portal-test-1 and portal-test-1-portal.
        const QString name = QStringLiteral("portal-test-%1").arg(++counter);
        client =
            std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus->address(), name));
        portalBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(bus->address(), name + QStringLiteral("-portal")));
        ASSERT_TRUE(client->isConnected());
        ASSERT_TRUE(portalBus->isConnected());
        // Must come before registerService() below: the first test expects the opposite answer
        // once the name has an owner.
        EXPECT_FALSE(PortalHotkeyService::isOffered(*client)) << "no portal on the bus yet";

        // The portal answers from its own thread, as a separate process would.
        portal = new FakePortal(*portalBus);
        // The portal has no parent, which moveToThread() requires. From here on its message
        // handler runs on portalThread, so it can answer even while the test's thread is blocked
        // in a call.
        portal->moveToThread(&portalThread);
        portalThread.start();
        // SubPath also routes the paths below the portal's own to it, which is how a Close sent to
        // a session path arrives. The object is registered before the service name, so whoever
        // sees the name finds the object.
        ASSERT_TRUE(portalBus->registerVirtualObject(portalPath, portal, QDBusConnection::SubPath));
        ASSERT_TRUE(portalBus->registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    // Also runs after an ASSERT in SetUp() has failed, hence the null checks. The service goes
    // first because it works through the client connection.
    void TearDown() override {
        service.reset();
        if (portalBus) {
            portalBus->unregisterObject(portalPath, QDBusConnection::UnregisterTree);
        }
        // The portal is deleted only after its thread has ended, so no handler can still be
        // running in it. If the thread was never started, wait() returns at once.
        portalThread.quit();
        portalThread.wait();
        delete portal;
        // QtDBus keeps named connections in a table of its own, so destroying the QDBusConnection
        // objects is not enough to close them. The daemon stops last, after both have been
        // dropped.
        QDBusConnection::disconnectFromBus(client ? client->name() : QString());
        QDBusConnection::disconnectFromBus(portalBus ? portalBus->name() : QString());
        bus.reset();
    }

    // Makes the service with its default trigger style. The descriptions are given before any hot
    // key is registered, so the list sent to the portal already carries them.
    void makeService() {
        service = std::make_unique<PortalHotkeyService>(*client);
        QObject::connect(service.get(), &GlobalHotkeyService::hotkeyPressed,
                         [this](const QString& name, quint32 id) {
                             presses.push_back({name, id});
                         });
        service->describeHotkey(takeAndEdit, QStringLiteral("Take Screenshot and Edit"));
        service->describeHotkey(copyScreenshot, QStringLiteral("Copy to Clipboard"));
        service->describeHotkey(selectArea, QStringLiteral("Select Area"));
    }

    template <typename Condition>
    static bool waitUntil(Condition condition) {
        // Runs the event loop while it waits, so signals reach the service, and returns as soon as
        // the condition holds. The ten seconds are only the limit for a failure.
        return QTest::qWaitFor(condition, 10000);
    }

    // Processes events for a moment, for checks that nothing more happens.
    static void settle() { QTest::qWait(300); }

    // The portal is expected to see these as Ctrl+Shift with 6, 7 and 8. The last argument, 1 to
    // 3, is the id that comes back with each press.
    std::vector<GlobalHotkeyService::Handle> registerDefaults() {
        return {service->registerHotkey(22, 0x300, takeAndEdit, 1),
                service->registerHotkey(26, 0x300, copyScreenshot, 2),
                service->registerHotkey(28, 0x300, selectArea, 3)};
    }

    static inline int counter = 0;
    std::unique_ptr<tavelo::test::PrivateSessionBus> bus;
    std::unique_ptr<QDBusConnection> client;
    std::unique_ptr<QDBusConnection> portalBus;
    QThread portalThread;
    FakePortal* portal = nullptr;
    std::unique_ptr<PortalHotkeyService> service;
    // Filled by the hotkeyPressed handler in the order of arrival, so tests can check order as
    // well as content.
    std::vector<std::pair<QString, quint32>> presses;
};

TEST_F(PortalHotkeyServiceTest, bindsAllThreeInOneSessionAndDeliversActivations) {
    EXPECT_TRUE(PortalHotkeyService::isOffered(*client));
    makeService();
    registerDefaults();
    ASSERT_TRUE(waitUntil([&] { return portal->bound().size() == 1; }));
    const FakePortal::Bound bound = portal->bound()[0];
    // Exactly one session was created, and the bind named that same session.
    EXPECT_EQ(portal->sessions(), QStringList{bound.session});
    EXPECT_EQ(bound.shortcuts,
              QStringList({"take-screenshot-and-edit|Take Screenshot and Edit|CTRL+SHIFT+6",
                           "copy-screenshot|Copy to Clipboard|CTRL+SHIFT+7",
                           "select-area|Select Area|CTRL+SHIFT+8"}));

    portal->activate(bound.session, copyScreenshot);
    // The foreign press is sent between two valid ones. Signals from one sender keep their order,
    // so if it were accepted it would show up between them in presses.
    portal->activate(bound.session + QStringLiteral("x"), takeAndEdit);  // not ours
    portal->activate(bound.session, selectArea);
    ASSERT_TRUE(waitUntil([&] { return presses.size() >= 2; }));
    // Two presses are enough to end the wait above; the pause gives an unwanted third one time to
    // arrive before the exact comparison.
    settle();
    EXPECT_EQ(presses,
              (std::vector<std::pair<QString, quint32>>{{copyScreenshot, 2}, {selectArea, 3}}));
}

TEST_F(PortalHotkeyServiceTest, reRegisteringTheSameSetBindsNothingNewAndAChangeBindsAfresh) {
    makeService();
    auto handles = registerDefaults();
    ASSERT_TRUE(waitUntil([&] { return portal->bound().size() == 1; }));

    // Everything is removed and registered again with no wait in between, and the resulting set
    // equals the one already bound.
    for (auto handle : handles) {
        service->unregisterHotkey(handle);
    }
    handles = registerDefaults();
    settle();
    // Still the one bind from the start, and the session was not closed either. Without the
    // settle() before it, this check could pass just because a second bind was still on its way.
    EXPECT_EQ(portal->bound().size(), 1u);
    EXPECT_TRUE(portal->closed().isEmpty());

    for (auto handle : handles) {
        service->unregisterHotkey(handle);
    }
    // 0x1800 is 0x800 for Alt plus 0x1000 for the logo key, and key code 49 is the space bar,
    // hence ALT+LOGO+space below. One changed key is enough for the whole set to be bound again.
    service->registerHotkey(49, 0x1800, takeAndEdit, 1);
    service->registerHotkey(26, 0x300, copyScreenshot, 2);
    service->registerHotkey(200, 0, selectArea, 3);  // no known key: the desktop picks one
    ASSERT_TRUE(waitUntil([&] { return portal->bound().size() == 2; }));
    const auto bound = portal->bound();
    // The first session must have been closed, and only once, by the time the second bind is seen.
    EXPECT_EQ(portal->closed(), QStringList{bound[0].session});
    // The same token again: the desktop keeps the user's choices under one component.
    EXPECT_EQ(bound[1].session, bound[0].session);
    EXPECT_EQ(bound[1].shortcuts,
              QStringList({"take-screenshot-and-edit|Take Screenshot and Edit|ALT+LOGO+space",
                           "copy-screenshot|Copy to Clipboard|CTRL+SHIFT+7",
                           "select-area|Select Area|"}));
}

TEST_F(PortalHotkeyServiceTest, aNameThatIsNoShortcutIdIsLoggedAndNeverOffered) {
    // Four ways to fail as an id: empty, with a space, with a control character, and with a letter
    // outside ASCII.
    const struct {
        QString name;
        const char* logged;  // as the log line shows it, control characters escaped
    } invalid[] = {
        {QString(), ""},
        {QStringLiteral("copy screenshot"), "copy screenshot"},
        {QStringLiteral("select\tarea"), "select\\x09area"},
        {QStringLiteral("område-velg"), "område-velg"},
    };
    makeService();
    tavelo::test::LogCapture log;
    QStringList expectedLog;
    // The rejected names get ids 10 to 13, so a press wrongly delivered for one of them could not
    // be mistaken for the valid hot key's id 2.
    quint32 id = 10;
    for (const auto& c : invalid) {
        service->registerHotkey(22, 0x300, c.name, id++);
        expectedLog << QStringLiteral(
                           "⚠️ Hot key \"%1\" cannot be registered: not a valid shortcut id")
                           .arg(QString::fromUtf8(c.logged));
    }
    service->registerHotkey(26, 0x300, copyScreenshot, 2);
    ASSERT_TRUE(waitUntil([&] { return portal->bound().size() == 1; }));
    const FakePortal::Bound bound = portal->bound()[0];
    // The rejected names are left out, but they do not keep the valid hot key from being bound.
    EXPECT_EQ(bound.shortcuts, QStringList{"copy-screenshot|Copy to Clipboard|CTRL+SHIFT+7"});
    EXPECT_EQ(log.lines(), expectedLog);

    for (const auto& c : invalid) {
        portal->activate(bound.session, c.name);
    }
    // Sent last on purpose: once this press has arrived, the signals for the rejected names have
    // been through the service too.
    portal->activate(bound.session, copyScreenshot);
    ASSERT_TRUE(waitUntil([&] { return !presses.empty(); }));
    settle();
    EXPECT_EQ(presses, (std::vector<std::pair<QString, quint32>>{{copyScreenshot, 2}}));
}

TEST_F(PortalHotkeyServiceTest, aRefusedSessionIsLoggedWithTheBindingHint) {
    portal->refuse_ = 1;
    makeService();
    tavelo::test::LogCapture log;
    registerDefaults();
    // The result is not checked: if no session is ever requested, the log comparison below fails
    // anyway.
    waitUntil([&] { return !portal->sessions().isEmpty(); });
    settle();
    EXPECT_EQ(log.lines(),
              QStringList({QStringLiteral("⚠️ The desktop refused a global shortcuts session"),
                           QString::fromUtf8(PortalHotkeyService::bindingHint)}));
    // A refused session must end the exchange, with no BindShortcuts call after it.
    EXPECT_TRUE(portal->bound().empty());
}

TEST_F(PortalHotkeyServiceTest, aDesktopThatBindsAtCreateSessionIsNeverAskedToBindAgain) {
    // KDE binds what CreateSession carries and would open System Settings for BindShortcuts.
    // Here the user earlier moved "select-area" to Meta+S and another program holds Ctrl+&.
    portal->answerAtCreate_ = {{{takeAndEdit, QStringLiteral("Ctrl+^")},
                                {copyScreenshot, QString()},
                                {selectArea, QStringLiteral("Meta+S")}}};
    service = std::make_unique<PortalHotkeyService>(
        *client, PortalHotkeyService::TriggerStyle::shiftedSymbol);
    QObject::connect(service.get(), &GlobalHotkeyService::hotkeyPressed,
                     [this](const QString& name, quint32 id) {
                         presses.push_back({name, id});
                     });
    // Collects the names announced by statusChanged; the loop further down expects every one of
    // the three among them.
    QStringList changed;
    QObject::connect(service.get(), &GlobalHotkeyService::statusChanged,
                     [&](const QString& name) { changed << name; });
    // copyScreenshot is left without a description, which shows the fallback in the request:
    // "Tavelo copy-screenshot".
    service->describeHotkey(takeAndEdit, QStringLiteral("Take Screenshot and Edit"));
    service->describeHotkey(selectArea, QStringLiteral("Select Area"));
    tavelo::test::LogCapture log;
    registerDefaults();
    // Checked before the event loop runs again, so the answer cannot have been handled yet. A
    // default HotkeyStatus is the pending one.
    EXPECT_EQ(service->status(takeAndEdit), HotkeyStatus{}) << "pending until the desktop answers";

    ASSERT_TRUE(
        waitUntil([&] { return service->status(selectArea).state != HotkeyState::pending; }));
    settle();
    // The answer to CreateSession already listed the shortcuts, so a BindShortcuts call would be
    // one too many.
    EXPECT_TRUE(portal->bound().empty());
    ASSERT_EQ(portal->created().size(), 1u);
    EXPECT_EQ(portal->created()[0],
              QStringList({"take-screenshot-and-edit|Take Screenshot and Edit|CTRL+asciicircum",
                           "copy-screenshot|Tavelo copy-screenshot|CTRL+ampersand",
                           "select-area|Select Area|CTRL+asterisk"}));
    const QString session = portal->sessions().value(0);
    EXPECT_TRUE(session.endsWith(QStringLiteral("/tavelo"))) << session.toStdString();

    // The third field stays empty when the desktop bound what was asked: Ctrl+^ is
    // CTRL+asciicircum in another spelling. Meta+S differs from the requested CTRL+asterisk and is
    // therefore reported.
    const struct {
        QString name;
        HotkeyStatus expected;
    } cases[] = {
        {takeAndEdit, {HotkeyState::working, HotkeyRemedy::none, {}}},
        {copyScreenshot, {HotkeyState::taken, HotkeyRemedy::openDesktopSettings, {}}},
        {selectArea, {HotkeyState::working, HotkeyRemedy::none, QStringLiteral("Meta+S")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(service->status(c.name), c.expected) << c.name.toStdString();
        EXPECT_TRUE(changed.contains(c.name)) << c.name.toStdString();
    }
    // Only what differs from the request is worth a line.
    EXPECT_EQ(
        log.lines(),
        QStringList({QStringLiteral("⚠️ The desktop gave \"copy-screenshot\" no key: choose "
                                    "one in its shortcut settings"),
                     QStringLiteral("⌨️ The desktop binds \"Select Area\" to Meta+S")}));

    // The user gives the clipboard key one in System Settings: the desktop says so.
    portal->changeShortcuts(session, copyScreenshot, QStringLiteral("Ctrl+Alt+9"));
    ASSERT_TRUE(
        waitUntil([&] { return service->status(copyScreenshot).state == HotkeyState::working; }));
    EXPECT_EQ(service->status(copyScreenshot).boundTrigger, QStringLiteral("Ctrl+Alt+9"));

    // The key given later must work within the existing session, under the id from the original
    // registration.
    portal->activate(session, copyScreenshot);
    ASSERT_TRUE(waitUntil([&] { return !presses.empty(); }));
    EXPECT_EQ(presses, (std::vector<std::pair<QString, quint32>>{{copyScreenshot, 2}}));
}

TEST_F(PortalHotkeyServiceTest, aPortalThatBindsOnRequestReportsTheKeysWorkingOrUnavailable) {
    makeService();
    registerDefaults();
    ASSERT_TRUE(
        waitUntil([&] { return service->status(takeAndEdit).state != HotkeyState::pending; }));
    // The bind was granted with an empty result map, so no key is named: the hot key counts as
    // working and the trigger text stays empty.
    EXPECT_EQ(service->status(takeAndEdit),
              (HotkeyStatus{HotkeyState::working, HotkeyRemedy::none, {}}));
    EXPECT_EQ(portal->created().size(), 1u);
    EXPECT_EQ(portal->bound().size(), 1u);
    // The first service must be gone before refuse_ changes, so that only the second one meets the
    // refusal.
    service.reset();

    portal->refuse_ = 1;
    makeService();
    registerDefaults();
    ASSERT_TRUE(
        waitUntil([&] { return service->status(selectArea).state != HotkeyState::pending; }));
    EXPECT_EQ(service->status(selectArea).state, HotkeyState::unavailable);
}

TEST(PortalHotkeyTrigger, shiftWithADigitOrSymbolBecomesTheShiftedSymbolOnlyInThatStyle) {
    using Style = PortalHotkeyService::TriggerStyle;
    // The modifier bits can be read off the rows: 0x100 is Ctrl, 0x200 Shift and 0x800 Alt. So
    // 0x300 is Ctrl+Shift, 0xA00 Shift+Alt and 0x900 Ctrl+Alt.
    const struct {
        quint32 keyCode;
        quint32 modifiers;
        const char* keyWithShift;
        const char* shiftedSymbol;
    } cases[] = {
        {22, 0x300, "CTRL+SHIFT+6", "CTRL+asciicircum"},
        {26, 0x300, "CTRL+SHIFT+7", "CTRL+ampersand"},
        {28, 0x300, "CTRL+SHIFT+8", "CTRL+asterisk"},
        {27, 0xA00, "SHIFT+ALT+minus", "ALT+underscore"},
        {0, 0x300, "CTRL+SHIFT+a", "CTRL+SHIFT+a"},  // a letter keeps its Shift
        {25, 0x900, "CTRL+ALT+9", "CTRL+ALT+9"},     // no Shift, nothing to change
        {122, 0x200, "SHIFT+F1", "SHIFT+F1"},
        {200, 0x300, "", ""},  // no known key: the desktop picks one
    };
    // preferredTrigger() is static and works on numbers alone, so this test needs neither the
    // fixture nor a bus.
    for (const auto& c : cases) {
        EXPECT_EQ(
            PortalHotkeyService::preferredTrigger(c.keyCode, c.modifiers, Style::keyWithShift),
            QString::fromLatin1(c.keyWithShift))
            << c.keyCode;
        EXPECT_EQ(
            PortalHotkeyService::preferredTrigger(c.keyCode, c.modifiers, Style::shiftedSymbol),
            QString::fromLatin1(c.shiftedSymbol))
            << c.keyCode;
    }
}

}  // namespace
