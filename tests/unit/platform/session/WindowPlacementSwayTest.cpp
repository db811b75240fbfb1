// A window asked to float, on a real tiling compositor (headless sway) with Qt speaking Wayland:
// what sway itself reports of it (swaymsg -t get_tree).
#include "platform/session/WindowPlacement.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRasterWindow>
#include <QStandardPaths>

#include "support/ApplicationEnvironment.h"
#include "support/HeadlessSway.h"

namespace tavelo::platform {
namespace {

// The node sway keeps for the window titled `title`, searched through tiled and floating ones.
QJsonObject swayNode(const QJsonObject& node, const QString& title) {
    if (node.value(QStringLiteral("name")).toString() == title) {
        return node;
    }
    // sway lists floating windows apart from tiled ones, so a search through "nodes" alone would
    // miss the very window that was asked to float.
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue& child : node.value(QLatin1String(children)).toArray()) {
            const QJsonObject found = swayNode(child.toObject(), title);
            if (!found.isEmpty()) {
                return found;
            }
        }
    }
    // An empty object means not found, both to the recursion above and to the test that polls for
    // the node.
    return {};
}

QJsonObject swayTree() {
    const QDir runtime(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    // QDir counts sockets among system files, so the entry would not be listed without
    // QDir::System.
    const QStringList sockets = runtime.entryList({QStringLiteral("sway-ipc.*")}, QDir::System);
    if (sockets.isEmpty()) {
        return {};
    }
    QProcess swaymsg;
    swaymsg.start(QStringLiteral("swaymsg"), {QStringLiteral("-s"), runtime.filePath(sockets[0]),
                                              QStringLiteral("-t"), QStringLiteral("get_tree")});
    // If this times out, the partial output does not parse and the result is an empty object,
    // which the caller treats as not there yet and asks again.
    swaymsg.waitForFinished(5000);
    return QJsonDocument::fromJson(swaymsg.readAllStandardOutput()).object();
}

class Window : public QRasterWindow {
public:
    explicit Window(const QString& title) {
        setTitle(title);
        setMinimumSize(QSize(200, 100));
        resize(500, 300);
    }
};

TEST(WindowPlacementSway, AWindowAskedToFloatFloatsAtItsSizeAndKeepsItsLimits) {
    if (QStandardPaths::findExecutable(QStringLiteral("swaymsg")).isEmpty()) {
        GTEST_SKIP() << "swaymsg is not installed";
    }
    // Set before the application exists, so that nothing in this process talks to the session bus
    // of the desktop running the test.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavelo-test-bus");
    test::HeadlessSway sway;
    const QString whyNot = sway.start();
    ASSERT_TRUE(whyNot.isEmpty()) << whyNot.toStdString();
    // Qt picks its platform plugin while QGuiApplication is constructed, so sway has to be running
    // and this variable set before that.
    qputenv("QT_QPA_PLATFORM", "wayland");
    // QGuiApplication keeps referring to argc and argv, so they are declared first and outlive it.
    int argc = 1;
    char name[] = "WindowPlacementSwayTest";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);

    // sway tiles a window it is not asked about: the fault the other one would show.
    struct Case {
        const char* title;
        bool askToFloat;
        const char* nodeType;
    };
    const Case cases[] = {{"Floating", true, "floating_con"}, {"Tiled", false, "con"}};
    // Keeps the first window open while the second is checked. Declared after app, so the windows
    // are destroyed before it.
    std::vector<std::unique_ptr<Window>> windows;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        windows.push_back(std::make_unique<Window>(QString::fromLatin1(c.title)));
        Window& window = *windows.back();
        if (c.askToFloat) {
            // Asked before show(), because sway decides between tiling and floating when the
            // window is mapped.
            WindowPlacement::floatOnTilingDesktops(&window);
        }
        window.show();
        ASSERT_TRUE(test::processEventsUntil([&] { return window.isExposed(); }));
        QJsonObject node;
        // Being exposed in Qt does not mean that the tree read over a separate connection already
        // shows the window under its title, so the tree is polled.
        ASSERT_TRUE(test::processEventsUntil([&] {
            node = swayNode(swayTree(), window.title());
            return !node.isEmpty();
        }));
        EXPECT_EQ(node.value(QStringLiteral("type")).toString(), QLatin1String(c.nodeType));
        if (c.askToFloat) {
            // window_rect is the content area within sway's borders, which makes it comparable
            // with the size given to resize().
            const QJsonObject rect = node.value(QStringLiteral("window_rect")).toObject();
            EXPECT_EQ(QSize(rect.value(QStringLiteral("width")).toInt(),
                            rect.value(QStringLiteral("height")).toInt()),
                      QSize(500, 300));
            // Once it is on screen it is as resizable as before.
            EXPECT_TRUE(
                test::processEventsUntil([&] { return window.minimumSize() == QSize(200, 100); }));
            // A maximum above the current size shows that the window was not left fixed at 500 by
            // 300.
            EXPECT_GT(window.maximumSize().width(), 500);
            EXPECT_GT(window.maximumSize().height(), 300);
        }
    }
}

}  // namespace
}  // namespace tavelo::platform
