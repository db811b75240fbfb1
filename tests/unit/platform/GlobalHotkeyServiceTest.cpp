/*
 * Checks what GlobalHotkeyService::create falls back to on Qt's offscreen platform: a
 * NullHotkeyService, with the portal service's binding hint printed once on standard output.
 */
#include "platform/GlobalHotkeyService.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "platform/NullHotkeyService.h"
#include "platform/PortalHotkeyService.h"

using namespace tavelo::platform;

namespace {

TEST(GlobalHotkeyService, withoutXOrPortalItSaysHowToBindTheCaptureCommands) {
    int argc = 1;
    // A writable array, because QGuiApplication takes a `char**`; argc and argv must also outlive
    // the application.
    char name[] = "GlobalHotkeyServiceTest";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);  // the offscreen platform: neither X nor Wayland
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));

    // The capture has to begin before create(), which prints the hint while it chooses the
    // service.
    testing::internal::CaptureStdout();
    const auto service = GlobalHotkeyService::create();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(dynamic_cast<NullHotkeyService*>(service.get()), nullptr);
    EXPECT_EQ(log, std::string(PortalHotkeyService::bindingHint) + "\n");
    EXPECT_NE(log.find("`tavelo capture edit`"), std::string::npos);

    // Registrations are accepted and told apart, and never fire.
    const auto first = service->registerHotkey(22, 0x300, 1, 1);
    const auto second = service->registerHotkey(26, 0x300, 2, 2);
    EXPECT_NE(first, second);
    service->unregisterHotkey(first);
}

}  // namespace
