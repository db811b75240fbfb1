// The reader the tray program uses on X11: Qt's own connection to a real X server (Xvfb), the
// screens as Qt knows them.
#include "platform/capture/X11ScreenReader.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <xcb/xcb.h>

#include "platform/PlatformLoader.h"
#include "support/PixelAssertions.h"
#include "support/RootPattern.h"
#include "support/XvfbServer.h"

namespace tavelo::platform {
namespace {

// The tests draw on a real X server over the connection Qt opened, then check what the reader
// reports about it. Each test starts its own server, since the screen layouts differ. This helper
// returns the first screen in the connection's setup data, whatever number the display name asks
// for.
xcb_screen_t* defaultScreen(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
}

TEST(X11ScreenReader, IsChosenOnX11AndReadsThePrimaryScreenPixelExact) {
    // An odd width and height, so a size rounded to even numbers anywhere on the way would fail
    // the comparison.
    test::XvfbGuiApplication app("X11ScreenReaderTest", QStringLiteral("641x479x24"));
    ASSERT_NE(app.application(), nullptr) << "Xvfb did not start";
    xcb_connection_t* connection = PlatformLoader::x11Connection();
    ASSERT_NE(connection, nullptr);
    test::RootPattern::paint(connection, defaultScreen(connection));

    const std::unique_ptr<ScreenReader> reader = PlatformLoader::createScreenReader();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->name(), QStringLiteral("xcb"));
    EXPECT_TRUE(test::identicalPixels(test::RootPattern::expected(QRect(0, 0, 641, 479)),
                                      reader->readPrimaryScreen()));
}

TEST(X11ScreenReader, EachXScreenIsReadFromItsOwnRoot) {
    // Two X screens of one display (":N.0" and ":N.1"), both at 0,0 of their own root: screen 0
    // shows the pattern, screen 1 one plain colour.
    test::XvfbGuiApplication app(
        "X11ScreenReaderTest", QStringLiteral("640x480x24"),
        {QStringLiteral("-screen"), QStringLiteral("1"), QStringLiteral("320x200x24")});
    ASSERT_NE(app.application(), nullptr) << "Xvfb did not start";
    xcb_connection_t* connection = PlatformLoader::x11Connection();
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // rem counts the current screen too, so 2 means exactly two screens, and one xcb_screen_next()
    // reaches the last.
    ASSERT_EQ(roots.rem, 2);
    test::RootPattern::paint(connection, roots.data);
    xcb_screen_next(&roots);
    const std::uint32_t plain = 0x3366cc;
    // A new background pixel does not repaint the window by itself. The clear does, and its zero
    // width and height mean as far as the window's edges.
    xcb_change_window_attributes(connection, roots.data->root, XCB_CW_BACK_PIXEL, &plain);
    xcb_clear_area(connection, 0, roots.data->root, 0, 0, 0, 0);
    // Waiting for any reply sends the queued requests and shows that the server has handled them,
    // since it takes one client's requests in order. The content is not needed, but the reply is
    // the caller's to free.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    // Only screen 0's root is handed over, yet both screens must come back, in the server's order.
    X11ScreenReader reader(connection, defaultScreen(connection)->root);
    const std::vector<ScreenPixels> screens = reader.readScreens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_TRUE(test::identicalPixels(test::RootPattern::expected(QRect(0, 0, 640, 480)),
                                      screens[0].image));
    QImage expected(320, 200, QImage::Format_RGB32);
    // The same colour as the pixel 0x3366cc above: red 0x33, green 0x66, blue 0xcc.
    expected.fill(QColor(0x33, 0x66, 0xcc));
    EXPECT_TRUE(test::identicalPixels(expected, screens[1].image));
}

TEST(X11ScreenReader, ListsTheWindowsOnScreenTopMostFirst) {
    test::XvfbGuiApplication app("X11ScreenReaderTest");
    ASSERT_NE(app.application(), nullptr) << "Xvfb did not start";
    xcb_connection_t* connection = PlatformLoader::x11Connection();
    const xcb_screen_t* screen = defaultScreen(connection);
    // The second rectangle lies inside the first. A new window is stacked above its siblings, so
    // the second must be listed before the first.
    const QRect placed[] = {QRect(10, 20, 200, 100), QRect(50, 60, 80, 40), QRect(300, 300, 5, 5)};
    for (int i = 0; i < 3; ++i) {
        const xcb_window_t window = xcb_generate_id(connection);
        // The last one stays unmapped and must not be listed.
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, placed[i].x(),
                          placed[i].y(), placed[i].width(), placed[i].height(), 2,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        if (i < 2) {
            xcb_map_window(connection, window);
        }
    }
    X11ScreenReader reader(connection, screen->root);
    const std::vector<QRect> windows = reader.windowRects();
    // The border belongs to the window.
    const std::vector<QRect> expected = {QRect(50, 60, 84, 44), QRect(10, 20, 204, 104)};
    EXPECT_EQ(windows, expected);
}

}  // namespace
}  // namespace tavelo::platform
