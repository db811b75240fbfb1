// The area selector on a real X server (Xvfb), driven by xdotool as a user would: the pointer
// and keys arrive through the server, not as Qt events made up by the test.
#include "intake/AreaSelector.h"

#include <gtest/gtest.h>

#include <optional>

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>

#include <xcb/xcb.h>

#include "platform/PlatformLoader.h"
#include "platform/capture/X11ScreenReader.h"
#include "support/ApplicationEnvironment.h"
#include "support/PixelAssertions.h"
#include "support/RootPattern.h"
#include "support/XvfbServer.h"

namespace tavelo::intake {
namespace {

const QRect kWindow(200, 150, 120, 90);
constexpr std::uint32_t kWindowColour = 0x336699;

// A second client of the server: it draws the pattern and a window, and tells whether anyone
// holds the keyboard.
class OtherClient {
public:
    explicit OtherClient(const QByteArray& display)
        : connection_(xcb_connect(display.constData(), nullptr)) {
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    }
    ~OtherClient() { xcb_disconnect(connection_); }

    void paintPatternAndWindow() {
        test::RootPattern::paint(connection_, screen_);
        const xcb_window_t window = xcb_generate_id(connection_);
        const std::uint32_t background = kWindowColour;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen_->root, kWindow.x(),
                          kWindow.y(), kWindow.width(), kWindow.height(), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, XCB_CW_BACK_PIXEL,
                          &background);
        xcb_map_window(connection_, window);
        sync();
    }

    // Whether another client holds the keyboard: this one cannot grab it then.
    bool keyboardTaken() {
        std::unique_ptr<xcb_grab_keyboard_reply_t, decltype(&std::free)> reply(
            xcb_grab_keyboard_reply(
                connection_,
                xcb_grab_keyboard(connection_, 0, screen_->root, XCB_CURRENT_TIME,
                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                nullptr),
            &std::free);
        const bool taken = !reply || reply->status != XCB_GRAB_STATUS_SUCCESS;
        if (!taken) {
            xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
            sync();
        }
        return taken;
    }

private:
    void sync() {
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
};

struct Case {
    const char* name;
    QStringList xdotool;          // what the user does, as xdotool's command chain
    std::optional<QRect> picked;  // absent: the selection is cancelled
    bool onWindow = false;        // the area shows the window, not the pattern
};

QStringList dragThen(QStringList then) {
    return QStringList{"mousemove", "10",        "10",  "mousedown", "1",       "mousemove", "60",
                       "30",        "mousemove", "110", "60",        "mouseup", "1"} +
           then;
}

const Case kCases[] = {
    {"dragThenEnter", dragThen({"key", "Return"}), QRect(10, 10, 100, 50)},
    {"dragNudgeResizeThenEnter",
     dragThen({"key", "Right", "Right", "Down", "shift+Right", "shift+Down", "Return"}),
     QRect(12, 11, 101, 51)},
    {"dragThenEscape", dragThen({"key", "Escape"}), std::nullopt},
    // The keyboard grab keeps Alt+F4 from any window manager: the selector closes itself.
    {"dragThenAltF4", dragThen({"key", "alt+F4"}), std::nullopt},
    // The pointer stops on the screen's last pixel; the drag takes that row and column in.
    {"dragToTheFarCornerThenEnter",
     {"mousemove", "600", "440", "mousedown", "1", "mousemove", "620", "460", "mousemove", "639",
      "479", "mouseup", "1", "key", "Return"},
     QRect(600, 440, 40, 40)},
    {"escapeBeforeAnything", {"key", "Escape"}, std::nullopt},
    {"enterWithNothingPickedWaits", {"key", "Return", "Escape"}, std::nullopt},
    {"clickOnAWindowThenEnter",
     {"mousemove", "250", "200", "click", "1", "key", "Return"},
     kWindow,
     true},
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class AreaSelectorTest : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            GTEST_SKIP() << "xdotool is not installed";
        }
        ASSERT_NE(app.application(), nullptr) << "Xvfb did not start";
    }

    test::XvfbGuiApplication app{"AreaSelectorTest"};
};

TEST_P(AreaSelectorTest, TheUsersGestureEndsInTheRightAreaAndReleasesTheKeyboard) {
    const Case& c = GetParam();
    OtherClient other(qgetenv("DISPLAY"));
    other.paintPatternAndWindow();
    auto reader =
        platform::X11ScreenReader::forConnection(platform::PlatformLoader::x11Connection());
    ASSERT_NE(reader, nullptr);

    AreaSelector selector(reader->readScreens(), reader->windowRects());
    std::optional<QImage> picked;
    bool cancelled = false;
    QObject::connect(&selector, &AreaSelector::selected,
                     [&](const QImage& image) { picked = image; });
    QObject::connect(&selector, &AreaSelector::cancelled, [&] { cancelled = true; });
    selector.start();
    ASSERT_TRUE(test::processEventsUntil([&] { return other.keyboardTaken(); }))
        << "the keyboard was not grabbed";

    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), c.xdotool);
    ASSERT_TRUE(test::processEventsUntil([&] { return xdotool.state() == QProcess::NotRunning; }));
    ASSERT_TRUE(test::processEventsUntil([&] { return picked || cancelled; }))
        << "the selector did not end";

    EXPECT_TRUE(test::processEventsUntil([&] { return !other.keyboardTaken(); }))
        << "the keyboard is still grabbed";
    if (!c.picked) {
        EXPECT_TRUE(cancelled);
        EXPECT_FALSE(picked);
        return;
    }
    ASSERT_TRUE(picked);
    QImage expected = test::RootPattern::expected(*c.picked);
    if (c.onWindow) {
        expected.fill(QColor::fromRgb(0xff000000u | kWindowColour));
    }
    EXPECT_TRUE(test::identicalPixels(expected, *picked));
}

TEST(AreaSelector, ASelectorDestroyedWhileUpReleasesTheKeyboard) {
    test::XvfbGuiApplication app("AreaSelectorTest");
    ASSERT_NE(app.application(), nullptr) << "Xvfb did not start";
    OtherClient other(qgetenv("DISPLAY"));
    auto reader =
        platform::X11ScreenReader::forConnection(platform::PlatformLoader::x11Connection());
    ASSERT_NE(reader, nullptr);
    bool ended = false;
    {
        AreaSelector selector(reader->readScreens(), reader->windowRects());
        QObject::connect(&selector, &AreaSelector::cancelled, [&] { ended = true; });
        selector.start();
        ASSERT_TRUE(test::processEventsUntil([&] { return other.keyboardTaken(); }));
    }
    // The program quitting mid-selection goes this way.
    EXPECT_TRUE(test::processEventsUntil([&] { return !other.keyboardTaken(); }));
    EXPECT_FALSE(ended);
}

// Alt+F4 or a window manager's close button closes one of the selector's windows: the selection
// is cancelled and the keyboard let go, as with Esc.
TEST(AreaSelector, AWindowClosedFromOutsideCancelsTheSelection) {
    test::XvfbGuiApplication app("AreaSelectorTest");
    ASSERT_NE(app.application(), nullptr) << "Xvfb did not start";
    OtherClient other(qgetenv("DISPLAY"));
    auto reader =
        platform::X11ScreenReader::forConnection(platform::PlatformLoader::x11Connection());
    ASSERT_NE(reader, nullptr);
    AreaSelector selector(reader->readScreens(), reader->windowRects());
    bool cancelled = false;
    QObject::connect(&selector, &AreaSelector::cancelled, [&] { cancelled = true; });
    selector.start();
    ASSERT_TRUE(test::processEventsUntil([&] { return other.keyboardTaken(); }));
    QWindow* shown = nullptr;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible()) {
            shown = window;
        }
    }
    ASSERT_NE(shown, nullptr);
    shown->close();
    EXPECT_TRUE(test::processEventsUntil([&] { return cancelled; })) << "still selecting";
    EXPECT_TRUE(test::processEventsUntil([&] { return !other.keyboardTaken(); }));
}

INSTANTIATE_TEST_SUITE_P(Gestures, AreaSelectorTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tavelo::intake
