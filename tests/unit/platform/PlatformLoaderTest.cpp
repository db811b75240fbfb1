/*
 * Checks how PlatformLoader decides on a display server and which back ends follow from that. The
 * parameterised suite runs without a QGuiApplication, so the toolkit reports none and the
 * environment variables settle the answer. The last test starts an application on the offscreen
 * platform and follows the answer "none" through to the hot key service, the capture tool and the
 * screen reader. Both set their variables through a SessionEnvironment, which restores them at the
 * end of the test, so one case does not colour the next.
 */
#include "platform/PlatformLoader.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "platform/capture/ScreenCaptureTool.h"
#include "platform/capture/ScreenReader.h"
#include "platform/hotkeys/GlobalHotkeyService.h"
#include "platform/hotkeys/NullHotkeyService.h"
#include "platform/hotkeys/PortalHotkeyService.h"
#include "support/LogCapture.h"

namespace tavelo::platform {
namespace {

// Sets the variables a session decision reads, and puts back what was there.
class SessionEnvironment {
public:
    // A null argument removes the variable instead of leaving it alone, so the session the tests
    // are run from cannot influence a case.
    SessionEnvironment(const char* override, const char* wayland, const char* display,
                       const char* sessionType) {
        set(PlatformLoader::overrideVariable, override);
        set("WAYLAND_DISPLAY", wayland);
        set("DISPLAY", display);
        set("XDG_SESSION_TYPE", sessionType);
    }
    // An empty optional means the variable did not exist before, so it is removed; setting it to
    // an empty string would be a different state.
    ~SessionEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name, value->constData(), 1);
            } else {
                ::unsetenv(name);
            }
        }
    }
    // A copy would put the old values back a second time, possibly over a later change.
    SessionEnvironment(const SessionEnvironment&) = delete;
    SessionEnvironment& operator=(const SessionEnvironment&) = delete;

private:
    // The old value is copied into a QByteArray before the change, because the pointer from getenv
    // may not survive setenv or unsetenv.
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<QByteArray>(old) : std::nullopt);
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }

    // The names are stored as bare pointers, so they must outlive this object; string literals and
    // PlatformLoader's constant do.
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

// A null variable means "not set". The name becomes part of the test's name, so it must be unique
// and made of letters, digits or underscores.
struct SessionCase {
    const char* name;
    const char* override;
    const char* waylandDisplay;
    const char* display;
    const char* sessionType;
    DisplayServer expected;
};

class WithoutADisplayConnection : public ::testing::TestWithParam<SessionCase> {};

// No GUI application here: the decision comes from the environment alone.
TEST_P(WithoutADisplayConnection, theEnvironmentDecides) {
    const SessionCase& c = GetParam();
    SessionEnvironment environment(c.override, c.waylandDisplay, c.display, c.sessionType);
    // Confirms the premise first: the toolkit contributes nothing, so the next result can only
    // come from the variables.
    EXPECT_EQ(PlatformLoader::toolkitDisplayServer(), DisplayServer::none);
    EXPECT_EQ(PlatformLoader::displayServer(), c.expected);
    EXPECT_EQ(PlatformLoader::x11Connection(), nullptr);
}

// The override is tried against contrary variables: "x11" wins although the socket is wayland-1
// and the session type is wayland. "mir" is not a known value, so that case falls through to
// DISPLAY, where ":0" gives x11.
INSTANTIATE_TEST_SUITE_P(
    Cases, WithoutADisplayConnection,
    ::testing::Values(
        SessionCase{"nothingIsNone", nullptr, nullptr, nullptr, nullptr, DisplayServer::none},
        SessionCase{"waylandSocket", nullptr, "wayland-1", nullptr, nullptr,
                    DisplayServer::wayland},
        SessionCase{"xDisplay", nullptr, nullptr, ":0", nullptr, DisplayServer::x11},
        SessionCase{"bothMeansWayland", nullptr, "wayland-1", ":0", "wayland",
                    DisplayServer::wayland},
        SessionCase{"sessionTypeAloneX11", nullptr, nullptr, nullptr, "x11", DisplayServer::x11},
        SessionCase{"sessionTypeAloneWayland", nullptr, nullptr, nullptr, "wayland",
                    DisplayServer::wayland},
        SessionCase{"ttySessionIsNone", nullptr, nullptr, nullptr, "tty", DisplayServer::none},
        SessionCase{"overrideX11WinsOverWayland", "x11", "wayland-1", nullptr, "wayland",
                    DisplayServer::x11},
        SessionCase{"overrideWayland", "wayland", nullptr, ":0", "x11", DisplayServer::wayland},
        SessionCase{"overrideNone", "none", "wayland-1", ":0", "wayland", DisplayServer::none},
        SessionCase{"unknownOverrideIsIgnored", "mir", nullptr, ":0", nullptr, DisplayServer::x11}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlatformLoader, withoutXOrPortalHotKeysSayHowToBindTheCaptureCommands) {
    // Declared before the application, so the variables are in place when Qt starts and are
    // restored only after it is destroyed.
    SessionEnvironment environment("none", nullptr, nullptr, nullptr);
    int argc = 1;
    char name[] = "PlatformLoaderTest";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);  // the offscreen platform: neither X nor Wayland
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    EXPECT_EQ(PlatformLoader::toolkitDisplayServer(), DisplayServer::none);

    // Must exist before the service is created, since the hint is logged during creation.
    test::LogCapture log;
    const auto service = PlatformLoader::createHotkeyService();
    EXPECT_NE(dynamic_cast<NullHotkeyService*>(service.get()), nullptr);
    EXPECT_EQ(log.lines(), QStringList{QString::fromUtf8(PortalHotkeyService::bindingHint)});
    EXPECT_TRUE(log.lines().value(0).contains(u"`tavelo capture edit`"));

    // Registrations are accepted and told apart, and never fire.
    const auto first =
        service->registerHotkey(22, 0x300, QStringLiteral("take-screenshot-and-edit"), 1);
    const auto second = service->registerHotkey(26, 0x300, QStringLiteral("copy-screenshot"), 2);
    EXPECT_NE(first, second);
    service->unregisterHotkey(first);

    // Nothing to capture without a display.
    EXPECT_EQ(PlatformLoader::createCaptureTool()->name(), QStringLiteral("none"));
    // The two factories report "nothing available" differently: the capture tool is an object
    // named "none", while the reader is a null pointer that callers must check for.
    EXPECT_EQ(PlatformLoader::createScreenReader(), nullptr);
}

}  // namespace
}  // namespace tavelo::platform
