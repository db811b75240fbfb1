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

}  // namespace
}  // namespace tavelo::intake
