/*
 * Checks what GlobalHotkeyService::create() falls back to when the application runs on neither X
 * nor Wayland. The service it returns then logs one hint about binding the commands elsewhere and
 * still hands out registrations, so callers need no special case.
 */
#include "platform/hotkeys/GlobalHotkeyService.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "platform/hotkeys/NullHotkeyService.h"
#include "platform/hotkeys/PortalHotkeyService.h"
#include "support/LogCapture.h"

using namespace tavelo::platform;

namespace {

TEST(GlobalHotkeyService, withoutXOrPortalItSaysHowToBindTheCaptureCommands) {
    // QGuiApplication keeps references to argc and argv, so these are declared before it and
    // outlive it.
    int argc = 1;
    char name[] = "GlobalHotkeyServiceTest";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);  // the offscreen platform: neither X nor Wayland
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));

    tavelo::test::LogCapture log;
    const auto service = GlobalHotkeyService::create();
    EXPECT_NE(dynamic_cast<NullHotkeyService*>(service.get()), nullptr);
    // Comparing with a one-element list demands that the hint is logged exactly once and nothing
    // else with it.
    EXPECT_EQ(log.lines(), QStringList{QString::fromUtf8(PortalHotkeyService::bindingHint)});
    EXPECT_TRUE(log.lines().value(0).contains(u"`tavelo capture edit`"));

    // Registrations are accepted and told apart, and never fire.
    const auto first = service->registerHotkey(22, 0x300, 1, 1);
    const auto second = service->registerHotkey(26, 0x300, 2, 2);
    EXPECT_NE(first, second);
    service->unregisterHotkey(first);
}

}  // namespace
