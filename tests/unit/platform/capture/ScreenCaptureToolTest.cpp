// The capture tools for real, against an X server of the test's own.
#include "platform/PlatformLoader.h"
#include "platform/capture/ScreenCaptureTool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "imageio/ImageFile.h"
#include "support/XvfbServer.h"

namespace tavelo::platform {
namespace {

using Region = ScreenCaptureTool::Region;

// Each test asks PlatformLoader for a tool, lets it capture, and judges it by the image file it
// leaves or does not leave. One X server and Qt application serve the whole suite, so the tests
// share a display and the process environment, while each has its own temporary directory and
// output path. A test that changes PATH or XDG_SESSION_TYPE must undo it before a fatal assertion
// can end it, or later tests would choose their tool by the wrong settings. Area selections block
// the calling thread, so InputLoop supplies keys and mouse from a second one.
class ScreenCaptureToolTest : public testing::Test {
protected:
    // Qt allows one application object per process at a time, so the suite shares this one. It is
    // deleted explicitly in TearDownTestSuite, not left to static destruction.
    static void SetUpTestSuite() {
        session = new test::XvfbGuiApplication("ScreenCaptureToolTest");
    }
    static void TearDownTestSuite() {
        delete session;
        session = nullptr;
    }

    // A fatal failure here keeps the test body from running. The null check comes first because
    // primaryScreen() needs the application, and 640x480 is the size the full-screen tests expect.
    void SetUp() override {
        ASSERT_NE(session->application(), nullptr) << "Xvfb did not start";
        ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(640, 480));
        ASSERT_TRUE(dir.isValid());
    }

    // Keeps sending X input through xdotool, as a user at the screen would, until stopped:
    // the tool under test blocks this thread, and it is not known when it starts listening.
    class InputLoop {
    public:
        // The thread starts inside the initialiser and reads stop_ at once, which works because
        // stop_ is declared, and so initialised, before thread_.
        explicit InputLoop(QStringList xdotoolArguments)
            : thread_([this, arguments = std::move(xdotoolArguments)] {
                  // execute() waits for xdotool to exit and stop_ is read only between rounds, so
                  // a drag that has begun still reaches its mouseup.
                  while (!stop_) {
                      QProcess::execute(QStringLiteral("xdotool"), arguments);
                      std::this_thread::sleep_for(std::chrono::milliseconds(150));
                  }
              }) {}
        // The flag must be set before join(), or the wait would never end. It can last for one
        // xdotool run plus the 150 ms pause.
        ~InputLoop() {
            stop_ = true;
            thread_.join();
        }

    private:
        std::atomic<bool> stop_{false};
        std::thread thread_;
    };

    // Follows links to the real file, and gives an empty string when the program is not on PATH.
    static QString realExecutable(const QString& name) {
        return QFileInfo(QStandardPaths::findExecutable(name)).canonicalFilePath();
    }

    static inline test::XvfbGuiApplication* session = nullptr;
    QTemporaryDir dir;
    // Must stay below dir, which its initialiser uses. Only the path is made here, so a file found
    // there later was written by the tool.
    QString output = dir.filePath(QStringLiteral("capture.png"));
};

TEST_F(ScreenCaptureToolTest, MaimIsChosenAndTakesThePrimaryScreen) {
    const std::unique_ptr<ScreenCaptureTool> tool = PlatformLoader::createCaptureTool();
    ASSERT_EQ(tool->name(), QStringLiteral("maim"));
    tool->capture(Region::primaryScreen, output);
    const imageio::ImageFile::Loaded loaded = imageio::ImageFile::load(output);
    ASSERT_FALSE(loaded.image.isNull()) << loaded.error.toStdString();
    EXPECT_EQ(loaded.image.size(), QSize(640, 480));
}

TEST_F(ScreenCaptureToolTest, ThroughXWaylandTheWaylandToolsAreChosen) {
    // Qt speaks X11 here, but in a Wayland session the X11 tools would see only X clients.
    qputenv("XDG_SESSION_TYPE", "wayland");
    EXPECT_EQ(PlatformLoader::toolkitDisplayServer(), DisplayServer::x11);
    EXPECT_EQ(PlatformLoader::displayServer(), DisplayServer::wayland);
    const std::unique_ptr<ScreenCaptureTool> tool = PlatformLoader::createCaptureTool();
    qunsetenv("XDG_SESSION_TYPE");
    // Which Wayland tool turns up depends on the machine, so the test only rules out the two X11
    // ones.
    EXPECT_NE(tool->name(), QStringLiteral("maim"));
    EXPECT_NE(tool->name(), QStringLiteral("import"));
}

TEST_F(ScreenCaptureToolTest, ImportTakesThePrimaryScreenWhenItIsTheOnlyTool) {
    const QString import = realExecutable(QStringLiteral("import"));
    if (import.isEmpty()) {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    const QByteArray path = qgetenv("PATH");
    // Looked up before PATH is narrowed. The link keeps the name "import" even where the real file
    // is called something else.
    ASSERT_TRUE(QFile::link(import, dir.filePath(QStringLiteral("import"))));
    qputenv("PATH", QFile::encodeName(dir.path()));
    const std::unique_ptr<ScreenCaptureTool> tool = PlatformLoader::createCaptureTool();
    // Restored before the assertion, which would leave the function on failure.
    qputenv("PATH", path);
    ASSERT_EQ(tool->name(), QStringLiteral("import"));

    tool->capture(Region::primaryScreen, output);
    const imageio::ImageFile::Loaded loaded = imageio::ImageFile::load(output);
    ASSERT_FALSE(loaded.image.isNull()) << loaded.error.toStdString();
    EXPECT_EQ(loaded.image.size(), QSize(640, 480));
    // Cropping keeps no page offset that a later reader might apply.
    EXPECT_EQ(loaded.image.offset(), QPoint(0, 0));
}

TEST_F(ScreenCaptureToolTest, NoToolInstalledCapturesNothing) {
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.path()));
    const std::unique_ptr<ScreenCaptureTool> tool = PlatformLoader::createCaptureTool();
    qputenv("PATH", path);
    // Even with nothing to run the loader returns an object, so callers may capture without a null
    // check.
    EXPECT_EQ(tool->name(), QStringLiteral("none"));
    tool->capture(Region::primaryScreen, output);
    tool->capture(Region::interactiveArea, output);
    EXPECT_FALSE(QFileInfo::exists(output));
}

TEST_F(ScreenCaptureToolTest, EscapeDuringAnAreaSelectionWritesNothing) {
    const std::unique_ptr<ScreenCaptureTool> tool = PlatformLoader::createCaptureTool();
    ASSERT_EQ(tool->name(), QStringLiteral("maim"));
    {
        // Started before capture(), which blocks. Escapes sent before the selection is listening
        // are lost, hence the repetition; the closing brace ends the loop before the file is
        // looked for.
        InputLoop escape({QStringLiteral("key"), QStringLiteral("Escape")});
        tool->capture(Region::interactiveArea, output);
    }
    EXPECT_FALSE(QFileInfo::exists(output));
}

TEST_F(ScreenCaptureToolTest, DraggingAnAreaCapturesJustThatArea) {
    const std::unique_ptr<ScreenCaptureTool> tool = PlatformLoader::createCaptureTool();
    ASSERT_EQ(tool->name(), QStringLiteral("maim"));
    {
        // One round presses at 100,100, passes 200,150 and releases at 300,250, so the area is
        // 300-100 = 200 wide and 250-100 = 150 high. The final mouseup leaves the button free for
        // the next round.
        InputLoop drag({QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("100"),
                        QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"),
                        QStringLiteral("0.05"), QStringLiteral("mousemove"), QStringLiteral("200"),
                        QStringLiteral("150"), QStringLiteral("sleep"), QStringLiteral("0.05"),
                        QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("250"),
                        QStringLiteral("sleep"), QStringLiteral("0.05"), QStringLiteral("mouseup"),
                        QStringLiteral("1")});
        tool->capture(Region::interactiveArea, output);
    }
    const imageio::ImageFile::Loaded loaded = imageio::ImageFile::load(output);
    ASSERT_FALSE(loaded.image.isNull()) << loaded.error.toStdString();
    // Two pixels of slack either way: 198 to 202 wide, 148 to 152 high.
    EXPECT_NEAR(loaded.image.width(), 200, 2);
    EXPECT_NEAR(loaded.image.height(), 150, 2);
}

}  // namespace
}  // namespace tavelo::platform
