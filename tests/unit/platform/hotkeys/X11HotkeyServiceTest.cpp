// Key grabs against a real X server: an Xvfb of our own, presses sent with xdotool.
#include "platform/PlatformLoader.h"
#include "platform/hotkeys/X11HotkeyService.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <xcb/xcb.h>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRasterWindow>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include "platform/hotkeys/GlobalHotkeyService.h"
#include "platform/hotkeys/KeyCodeMap.h"
#include "support/LogCapture.h"

using namespace tavelo::platform;

namespace {

const QString takeAndEdit = QStringLiteral("take-screenshot-and-edit");
const QString copyScreenshot = QStringLiteral("copy-screenshot");

struct Press {
    QString name;
    quint32 id;
};

// The X server and the application are started once for the whole suite, while service and presses
// are new for each test. Lock keys and grabs left on the server would therefore reach the next
// test.
class X11HotkeyServiceTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        // Leaves server null, which SetUp() turns into a skip. A server that is found but does not
        // start leaves application null instead, and that is a failure.
        if (xvfb.isEmpty()) {
            return;
        }
        server = new QProcess;
        // -displayfd picks a free display and writes its number to standard output.
        server->start(
            xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("640x480x24")});
        QByteArray number;
        QElapsedTimer timer;
        timer.start();
        // The number may arrive in pieces, so reading goes on until the newline shows that it is
        // complete. The loop also ends after ten seconds or when the server process has exited.
        while (!number.contains('\n') && timer.elapsed() < 10000 &&
               server->state() != QProcess::NotRunning) {
            server->waitForReadyRead(200);
            number += server->readAllStandardOutput();
        }
        if (!number.contains('\n')) {
            return;
        }
        // An output of "7\n" becomes ":7", the form DISPLAY expects.
        display = ":" + number.trimmed();
        // The environment has to be set before the application is built, because Qt chooses its
        // platform plugin and opens the display in that constructor.
        qputenv("DISPLAY", display);
        qputenv("QT_QPA_PLATFORM", "xcb");
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("XDG_SESSION_TYPE");
        static int argc = 1;
        static char name[] = "X11HotkeyServiceTest";
        static char* argv[] = {name, nullptr};
        application = new QGuiApplication(argc, argv);
    }

    static void TearDownTestSuite() {
        // The application goes before the server: its X connection must be closed while there is
        // still a server at the other end.
        delete application;
        application = nullptr;
        if (server) {
            server->kill();
            server->waitForFinished(5000);
            delete server;
            server = nullptr;
        }
    }

    void SetUp() override {
        if (!server) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        ASSERT_NE(application, nullptr) << "Xvfb did not start";
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        service = X11HotkeyService::forConnection(PlatformLoader::x11Connection());
        ASSERT_NE(service, nullptr);
        QObject::connect(service.get(), &GlobalHotkeyService::hotkeyPressed,
                         [this](const QString& name, quint32 id) {
                             presses.push_back({name, id});
                         });
    }

    // The ASSERTs leave only this helper: the test is marked as failed but carries on with its
    // next line.
    static void xdotool(const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral("xdotool"), arguments);
        ASSERT_TRUE(process.waitForFinished(5000)) << arguments.join(' ').toStdString();
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    // Runs the event loop until `count` presses arrived or the time is up.
    bool waitForPresses(std::size_t count, int milliseconds = 10000) {
        // Counts all presses since the test began, not just new ones, so callers pass the running
        // total.
        return QTest::qWaitFor([&] { return presses.size() >= count; }, milliseconds);
    }

    // Lets whatever the server still sends arrive, for checks that nothing fired.
    void settle() {
        xcb_aux_sync();
        // Waits for one press more than there are now, which ends the wait early if something does
        // fire. The caller then compares the count.
        waitForPresses(presses.size() + 1, 500);
    }

    static void xcb_aux_sync() {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        // The server handles a connection's requests in order, so once this reply is here,
        // everything sent earlier on the connection has been processed. The reply itself is of no
        // interest, but xcb leaves freeing it to the caller.
        std::free(xcb_get_input_focus_reply(x11->connection(),
                                            xcb_get_input_focus(x11->connection()), nullptr));
    }

    static inline QProcess* server = nullptr;
    static inline QGuiApplication* application = nullptr;
    // Kept for the tests that open a second connection to the same server, as another program
    // would.
    static inline QByteArray display;

    std::unique_ptr<X11HotkeyService> service;
    std::vector<Press> presses;
};

TEST_F(X11HotkeyServiceTest, createPicksTheX11BackendOnXcb) {
    auto created = PlatformLoader::createHotkeyService();
    EXPECT_NE(dynamic_cast<X11HotkeyService*>(created.get()), nullptr);
}

TEST_F(X11HotkeyServiceTest, throughXWaylandInAWaylandSessionNoX11GrabsAreMade) {
    // XWayland grabs fire only while an X window has the focus; capture would pick the Wayland
    // tools too, so the whole program follows the session.
    qputenv("XDG_SESSION_TYPE", "wayland");
    // Points the session bus at a socket that does not exist, so the result cannot depend on a
    // portal running on the developer's desktop.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavelo-test-bus");
    auto created = PlatformLoader::createHotkeyService();
    // Reset before the check, so that later tests do not see a Wayland session whatever the
    // outcome.
    qunsetenv("XDG_SESSION_TYPE");
    EXPECT_EQ(dynamic_cast<X11HotkeyService*>(created.get()), nullptr);
}

TEST_F(X11HotkeyServiceTest, ctrlShift6FiresWhateverTheLockKeys) {
    // Key code 22 is the 6 key, and 0x300 is Ctrl and Shift together.
    service->registerHotkey(22, 0x300, takeAndEdit, 1);

    xdotool({"key", "ctrl+shift+6"});
    ASSERT_TRUE(waitForPresses(1));
    EXPECT_EQ(presses[0].name, takeAndEdit);
    EXPECT_EQ(presses[0].id, 1u);

    // X counts Num Lock and Caps Lock as modifiers, and a grab matches only its exact set of them.
    // The steps therefore go through Num Lock alone, both locks, then Caps Lock alone.
    xdotool({"key", "Num_Lock"});
    xdotool({"key", "ctrl+shift+6"});
    EXPECT_TRUE(waitForPresses(2)) << "with Num Lock on";
    xdotool({"key", "Caps_Lock"});
    xdotool({"key", "ctrl+shift+6"});
    EXPECT_TRUE(waitForPresses(3)) << "with Num Lock and Caps Lock on";
    xdotool({"key", "Num_Lock"});
    xdotool({"key", "ctrl+shift+6"});
    EXPECT_TRUE(waitForPresses(4)) << "with Caps Lock on";
    // Turns the last lock off again, as the server and its lock state are shared with the tests
    // that follow.
    xdotool({"key", "Caps_Lock"});

    // Other modifiers or keys are not the combination.
    xdotool({"key", "ctrl+6"});
    xdotool({"key", "ctrl+shift+alt+6"});
    xdotool({"key", "ctrl+shift+7"});
    settle();
    EXPECT_EQ(presses.size(), 4u);
}

TEST_F(X11HotkeyServiceTest, holdingTheCombinationFiresOnce) {
    service->registerHotkey(28, 0x300, takeAndEdit, 3);
    xdotool({"keydown", "ctrl+shift+8"});
    // The hold is what is tested: longer than the server's auto-repeat delay, so repeats come.
    QThread::msleep(1200);
    // Nothing ran the event loop during the sleep, so the first press and its repeats are all
    // handled from the next line on.
    xdotool({"keyup", "ctrl+shift+8"});
    ASSERT_TRUE(waitForPresses(1));
    settle();
    EXPECT_EQ(presses.size(), 1u);
}

TEST_F(X11HotkeyServiceTest, aPressAfterAHoldSeenThroughOurOwnKeyboardGrabFiresAgain) {
    // What a hot key opens (the area selector) grabs the keyboard while the key is still down:
    // the release then goes to that window, not to the root window the hot key is grabbed on.
    QRasterWindow grabber;
    grabber.setGeometry(0, 0, 64, 64);
    grabber.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grabber));
    service->registerHotkey(28, 0x300, takeAndEdit, 3);

    xdotool({"keydown", "ctrl+shift+8"});
    // The press has to arrive before the window takes the keyboard; otherwise the hot key might
    // not fire at all and the case would not be tested.
    ASSERT_TRUE(waitForPresses(1));
    ASSERT_TRUE(grabber.setKeyboardGrabEnabled(true));
    // Held as people press it, shorter than the server's auto-repeat delay.
    QTest::qWait(400);
    xdotool({"keyup", "ctrl+shift+8"});
    xcb_aux_sync();
    // Lets the release be delivered while the window still holds the keyboard, so that it does not
    // go to the hot key's own grab.
    QTest::qWait(100);
    grabber.setKeyboardGrabEnabled(false);
    xcb_aux_sync();

    xdotool({"key", "ctrl+shift+8"});
    EXPECT_TRUE(waitForPresses(2)) << "the second press was taken for a repeat of the first";
}

TEST_F(X11HotkeyServiceTest, unregisteredCombinationsNoLongerFire) {
    const auto first = service->registerHotkey(22, 0x300, takeAndEdit, 1);
    // The same combination twice: one grab, kept until both are gone.
    const auto second = service->registerHotkey(22, 0x300, copyScreenshot, 2);
    service->unregisterHotkey(first);
    xdotool({"key", "ctrl+shift+6"});
    ASSERT_TRUE(waitForPresses(1));
    // The first registration is gone, so the press must carry the name of the second.
    EXPECT_EQ(presses[0].name, copyScreenshot);

    service->unregisterHotkey(second);
    xdotool({"key", "ctrl+shift+6"});
    settle();
    EXPECT_EQ(presses.size(), 1u);
}

TEST_F(X11HotkeyServiceTest, aCombinationAnotherProgramHoldsIsLogged) {
    // Another client grabs Ctrl+Shift+7 first.
    xcb_connection_t* other = xcb_connect(display.constData(), nullptr);
    // xcb_connect() returns an object even when it fails, so the error code has to be asked for
    // rather than comparing with null.
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    // The grab needs the server's keycode rather than the program's key code: 26 is the 7 key, as
    // 22 is the 6 key.
    const quint8 keycode = *KeyCodeMap::evdev().xKeycode(26);
    // The checked request waits for the server's verdict, and null means the grab was made. The
    // combination is thus held before the service asks for it.
    xcb_generic_error_t* error = xcb_request_check(
        other, xcb_grab_key_checked(other, 0, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT,
                                    keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    ASSERT_EQ(error, nullptr);

    tavelo::test::LogCapture log;
    service->registerHotkey(26, 0x300, copyScreenshot, 2);
    service->registerHotkey(22, 0x300, takeAndEdit, 1);
    // The exact comparison also shows that registering the free combination logged nothing.
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral(
                               "⚠️ Hot key Ctrl+Shift+7 is already taken by another program")});

    // The other hot key still works.
    xdotool({"key", "ctrl+shift+6"});
    EXPECT_TRUE(waitForPresses(1));
    // Closing the connection also releases its grab, so the shared server is left with
    // Ctrl+Shift+7 free for the next test.
    xcb_disconnect(other);
}

TEST_F(X11HotkeyServiceTest, aCombinationAnotherProgramHoldsIsReportedTakenUntilRegisteredFree) {
    xcb_connection_t* other = xcb_connect(display.constData(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    const quint8 keycode = *KeyCodeMap::evdev().xKeycode(26);
    ASSERT_EQ(
        xcb_request_check(
            other, xcb_grab_key_checked(other, 0, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT,
                                        keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
        nullptr);
    QStringList announced;
    QObject::connect(service.get(), &GlobalHotkeyService::statusChanged,
                     [&](const QString& name) { announced << name; });

    const auto taken = service->registerHotkey(26, 0x300, copyScreenshot, 2);
    const auto free = service->registerHotkey(22, 0x300, takeAndEdit, 1);
    // The same held combination once more: still taken, not mistaken for our own grab.
    const auto takenAgain = service->registerHotkey(26, 0x300, QStringLiteral("select-area"), 3);

    const struct {
        QString name;
        HotkeyStatus expected;
    } cases[] = {
        {copyScreenshot, {HotkeyState::taken, HotkeyRemedy::recordAnother, {}}},
        {takeAndEdit, {HotkeyState::working, HotkeyRemedy::none, {}}},
        {QStringLiteral("select-area"), {HotkeyState::taken, HotkeyRemedy::recordAnother, {}}},
    };
    // Read with no wait in between: the status has to be settled by the time registerHotkey()
    // returns.
    for (const auto& c : cases) {
        EXPECT_EQ(service->status(c.name), c.expected) << c.name.toStdString();
    }
    // One announcement per registration, in the order of the calls, for the taken ones as well as
    // for the one that works.
    EXPECT_EQ(announced, (QStringList{copyScreenshot, takeAndEdit, QStringLiteral("select-area")}));

    // Once the other program lets go, registering again gets the key.
    xcb_ungrab_key(other, keycode, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT);
    // The service talks to the server over another connection, and order holds only within one.
    // Waiting for a reply here makes sure the ungrab has taken effect before the key is registered
    // again.
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    xcb_disconnect(other);
    // Both holders of the combination are removed first, so the registration below starts afresh
    // instead of joining one marked as taken.
    service->unregisterHotkey(taken);
    service->unregisterHotkey(takenAgain);
    service->registerHotkey(26, 0x300, copyScreenshot, 2);
    EXPECT_EQ(service->status(copyScreenshot).state, HotkeyState::working);
    xdotool({"key", "ctrl+shift+7"});
    ASSERT_TRUE(waitForPresses(1));
    EXPECT_EQ(presses[0].name, copyScreenshot);
    service->unregisterHotkey(free);
}

TEST_F(X11HotkeyServiceTest, serverKeyNamesGiveTheEvdevKeycodes) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const X11Keyboard keyboard = X11Keyboard::query(x11->connection());
    const KeyCodeMap evdev = KeyCodeMap::evdev();
    for (quint32 keyCode = 0; keyCode < 128; ++keyCode) {
        // Only codes that both maps know are compared, since a server's keyboard may lack some
        // keys and xKeycode() then gives no value.
        if (evdev.xKeycode(keyCode) && keyboard.keyCodes().xKeycode(keyCode)) {
            EXPECT_EQ(keyboard.keyCodes().xKeycode(keyCode), evdev.xKeycode(keyCode)) << keyCode;
        }
    }
    // The loop would also pass if the server's map were empty, so one fixed value is checked: key
    // code 22, the 6 key, is X keycode 15.
    EXPECT_EQ(keyboard.keyCodes().xKeycode(22), 15);
    // Num Lock, Alt and Super have no fixed modifier bit in X. These are the places they have in
    // the keyboard layout of the test's server.
    EXPECT_EQ(keyboard.numLockMask(), XCB_MOD_MASK_2);
    EXPECT_EQ(keyboard.altMask(), XCB_MOD_MASK_1);
    EXPECT_EQ(keyboard.superMask(), XCB_MOD_MASK_4);
}

}  // namespace
