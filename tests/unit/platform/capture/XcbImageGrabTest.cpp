// Reading the root window against a real X server (Xvfb): a known pattern set as the root's
// background must come back pixel for pixel, through shared memory and through GetImage.
#include "platform/capture/XcbImageGrab.h"

#include <gtest/gtest.h>

#include <vector>

#include <xcb/xcb.h>

#include "support/PixelAssertions.h"
#include "support/RootPattern.h"
#include "support/XvfbServer.h"

namespace tavelo::platform {
namespace {

using Transfer = XcbImageGrab::Transfer;

// The tests start an Xvfb server, connect to it without Qt, and compare what XcbImageGrab reads
// with what RootPattern painted. This class owns the connection and cannot be copied, as a second
// owner would disconnect it again. Declare it after the server and before the grab, so that
// destruction runs in reverse: grab, connection, server.
class XConnection {
public:
    // xcb_connect() never returns null; a failed connection is an object in an error state. So
    // ok() must be checked before the setup data is used, while disconnecting is right in either
    // case.
    explicit XConnection(const QByteArray& display) {
        connection_ = xcb_connect(display.constData(), nullptr);
    }
    ~XConnection() { xcb_disconnect(connection_); }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    bool ok() const { return !xcb_connection_has_error(connection_); }

    // Null when there is no such screen: with two screens, number 2 steps twice, rem falls to 0
    // and the loop has nothing left to return.
    xcb_screen_t* screen(int number) const {
        auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; i < number && screens.rem; ++i) {
            xcb_screen_next(&screens);
        }
        return screens.rem ? screens.data : nullptr;
    }

private:
    xcb_connection_t* connection_;
};

struct ServerCase {
    const char* name;
    QString screen;
    QStringList options;
    int screenNumber;
    // The transfer the server is expected to lead to. It is compared with the result and never
    // passed to the grab.
    Transfer transfer;
    std::vector<QRect> areas;
};

const std::vector<QRect> kAreas = {
    QRect(0, 0, 640, 480),  // the whole screen
    QRect(3, 5, 333, 201),  // odd width, height and origin
    QRect(1, 0, 1, 480),    // one column
    QRect(639, 479, 1, 1),  // the last pixel
    QRect(100, 7, 257, 3),  // rows wider than one band of the 32-bit pattern
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const ServerCase& c, std::ostream* os) {
    *os << c.name;
}

class XcbImageGrabTest : public testing::TestWithParam<ServerCase> {};

TEST_P(XcbImageGrabTest, ThePatternOnTheRootComesBackPixelExact) {
    const ServerCase& c = GetParam();
    test::XvfbServer server(c.screen, c.options);
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start";
    XConnection x(server.display());
    ASSERT_TRUE(x.ok());
    xcb_screen_t* screen = x.screen(c.screenNumber);
    ASSERT_NE(screen, nullptr);
    test::RootPattern::paint(x.get(), screen);

    XcbImageGrab grab(x.get(), screen->root);
    // The grab must know this from construction, before anything has been read.
    EXPECT_EQ(grab.sharedMemoryOffered(), c.transfer == Transfer::sharedMemory);
    const QRect root(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    for (const QRect& asked : c.areas) {
        // read() gives a null image for an area reaching off the root, so each is clipped first.
        // The areas listed below fit their screens already and pass unchanged.
        const QRect area = asked.intersected(root);
        SCOPED_TRACE(QStringLiteral("%1,%2 %3x%4")
                         .arg(area.x())
                         .arg(area.y())
                         .arg(area.width())
                         .arg(area.height())
                         .toStdString());
        const QImage image = grab.read(area);
        ASSERT_FALSE(image.isNull());
        // Checked after each read, because a fallback to the other transfer could deliver the
        // right pixels and go unnoticed.
        EXPECT_EQ(grab.lastTransfer(), c.transfer);
        // A 16-bit root holds fewer colour bits than a 24-bit one, so the expected picture has to
        // be made for the root's depth.
        const QImage want = test::RootPattern::expected(area, screen->root_depth);
        EXPECT_TRUE(test::identicalPixels(want, image));
    }
}

// GetImage is reached by starting the server with MIT-SHM switched off, not by asking the grab for
// it. At two bytes a pixel, a row of 333 takes 666 bytes and is padded to 668. The case names
// become part of the test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Servers, XcbImageGrabTest,
    testing::Values(
        ServerCase{
            "sharedMemory", QStringLiteral("640x480x24"), {}, 0, Transfer::sharedMemory, kAreas},
        ServerCase{"withoutSharedMemory",
                   QStringLiteral("640x480x24"),
                   {QStringLiteral("-extension"), QStringLiteral("MIT-SHM")},
                   0,
                   Transfer::getImage,
                   kAreas},
        // A second X screen of an odd size, read through its own root window.
        ServerCase{"secondScreen",
                   QStringLiteral("640x480x24"),
                   {QStringLiteral("-screen"), QStringLiteral("1"), QStringLiteral("333x201x24")},
                   1,
                   Transfer::sharedMemory,
                   {QRect(0, 0, 333, 201), QRect(3, 5, 101, 7)}},
        // Two bytes a pixel: every odd-width row ends in padding.
        ServerCase{"depth16", QStringLiteral("640x480x16"), {}, 0, Transfer::sharedMemory, kAreas},
        ServerCase{"depth16WithoutSharedMemory",
                   QStringLiteral("640x480x16"),
                   {QStringLiteral("-extension"), QStringLiteral("MIT-SHM")},
                   0,
                   Transfer::getImage,
                   kAreas}),
    [](const testing::TestParamInfo<ServerCase>& info) { return std::string(info.param.name); });

TEST(XcbImageGrab, AnAreaOffTheRootOrOnNoConnectionReadsNothing) {
    test::XvfbServer server;
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start";
    XConnection x(server.display());
    ASSERT_TRUE(x.ok());
    XcbImageGrab grab(x.get(), x.screen(0)->root);
    // Laid out for a 640x480 root: 600+41 ends one column too far, -1 starts one too early, the
    // third is empty, and row 480 is the first below the last. An area partly outside yields
    // nothing, not the part that fits.
    const QRect outside[] = {QRect(600, 0, 41, 10), QRect(-1, 0, 10, 10), QRect(0, 0, 0, 10),
                             QRect(0, 480, 10, 1)};
    for (const QRect& area : outside) {
        EXPECT_TRUE(grab.read(area).isNull());
    }
    // Both the constructor and read() have to cope with a null connection.
    XcbImageGrab unconnected(nullptr, 0);
    EXPECT_TRUE(unconnected.read(QRect(0, 0, 10, 10)).isNull());
}

}  // namespace
}  // namespace tavelo::platform
