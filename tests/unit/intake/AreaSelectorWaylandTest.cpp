// The area selector on a real Wayland compositor (headless sway) with Qt speaking Wayland: the
// outputs read through grim, one full-screen window of ours covering each.
#include "intake/AreaSelector.h"

#include <gtest/gtest.h>

#include <memory>

#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>

#include "platform/PlatformLoader.h"
#include "platform/capture/ScreenReader.h"
#include "support/ApplicationEnvironment.h"
#include "support/HeadlessSway.h"

namespace tavelo::intake {
namespace {

TEST(AreaSelectorWayland, CoversTheOutputReadByGrimAndCropsFromIt) {
    if (QStandardPaths::findExecutable(QStringLiteral("grim")).isEmpty()) {
        GTEST_SKIP() << "grim is not installed";
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavelo-test-bus");
    test::HeadlessSway sway;
    const QString whyNot = sway.start();
    ASSERT_TRUE(whyNot.isEmpty()) << whyNot.toStdString();
    qputenv("QT_QPA_PLATFORM", "wayland");
    int argc = 1;
    char name[] = "AreaSelectorWaylandTest";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    ASSERT_EQ(platform::PlatformLoader::toolkitDisplayServer(), platform::DisplayServer::wayland);
    ASSERT_TRUE(AreaSelector::canCoverScreens());

    const std::unique_ptr<platform::ScreenReader> reader =
        platform::PlatformLoader::createScreenReader();
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->name(), QStringLiteral("grim"));
    const std::vector<platform::ScreenPixels> screens = reader->readScreens();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].screen.name, QGuiApplication::primaryScreen()->name());
    EXPECT_EQ(screens[0].image.size(), QSize(640, 480));

    AreaSelector selector(screens, reader->windowRects());
    std::optional<QImage> picked;
    QObject::connect(&selector, &AreaSelector::selected,
                     [&](const QImage& image) { picked = image; });
    selector.start();
    // The compositor makes our window as big as the output.
    const auto covering = [] {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->isExposed() && window->size() == QSize(640, 480)) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(test::processEventsUntil(covering)) << "no window of ours covers the output";

    // This compositor has no input devices: the gesture comes straight to the selector.
    selector.press(QPoint(10, 20));
    selector.move(QPoint(40, 50));
    selector.release(QPoint(110, 70));
    selector.key(Qt::Key_Return, Qt::NoModifier);
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(*picked, screens[0].image.copy(QRect(10, 20, 100, 50)));
    EXPECT_TRUE(test::processEventsUntil([&] { return !covering(); }))
        << "the selector stayed on screen";
}

// Two outputs side by side, the second at scale 2: each is read at its own device pixels and
// covered by a window of its own, and an area picked on the second comes from its sharp pixels.
TEST(AreaSelectorWayland, CoversOutputsOfMixedScaleEachAtItsOwnPixels) {
    if (QStandardPaths::findExecutable(QStringLiteral("grim")).isEmpty()) {
        GTEST_SKIP() << "grim is not installed";
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavelo-test-bus");
    test::HeadlessSway sway;
    const QString whyNot = sway.start(2,
                                      "output HEADLESS-1 position 0 0 scale 1\n"
                                      "output HEADLESS-2 position 640 0 scale 2\n");
    ASSERT_TRUE(whyNot.isEmpty()) << whyNot.toStdString();
    qputenv("QT_QPA_PLATFORM", "wayland");
    int argc = 1;
    char name[] = "AreaSelectorWaylandTest";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    ASSERT_TRUE(test::processEventsUntil([] { return QGuiApplication::screens().size() == 2; }));

    const std::unique_ptr<platform::ScreenReader> reader =
        platform::PlatformLoader::createScreenReader();
    ASSERT_NE(reader, nullptr);
    const std::vector<platform::ScreenPixels> screens = reader->readScreens();
    ASSERT_EQ(screens.size(), 2u);
    const auto named = [&](const char* output) -> const platform::ScreenPixels& {
        return screens[0].screen.name == QLatin1String(output) ? screens[0] : screens[1];
    };
    const platform::ScreenPixels& plain = named("HEADLESS-1");
    const platform::ScreenPixels& sharp = named("HEADLESS-2");
    EXPECT_EQ(plain.screen.pixels, QRect(0, 0, 640, 480));
    EXPECT_EQ(plain.screen.scale, 1.0);
    EXPECT_EQ(sharp.screen.pixels, QRect(640, 0, 640, 480));
    EXPECT_EQ(sharp.screen.scale, 2.0);
    EXPECT_EQ(sharp.image.size(), QSize(640, 480));

    AreaSelector selector(screens, reader->windowRects());
    std::optional<QImage> picked;
    QObject::connect(&selector, &AreaSelector::selected,
                     [&](const QImage& image) { picked = image; });
    selector.start();
    // Each output gets a window as big as the output, in its own logical pixels.
    const auto covered = [](QSize size) {
        return [size] {
            for (QWindow* window : QGuiApplication::topLevelWindows()) {
                if (window->isExposed() && window->size() == size) {
                    return true;
                }
            }
            return false;
        };
    };
    ASSERT_TRUE(test::processEventsUntil(covered(QSize(640, 480)))) << "the first output is bare";
    ASSERT_TRUE(test::processEventsUntil(covered(QSize(320, 240)))) << "the second output is bare";

    selector.press(QPoint(700, 20));
    selector.move(QPoint(750, 40));
    selector.release(QPoint(801, 71));
    selector.key(Qt::Key_Return, Qt::NoModifier);
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(*picked, sharp.image.copy(QRect(60, 20, 101, 51)));
}

}  // namespace
}  // namespace tavelo::intake
