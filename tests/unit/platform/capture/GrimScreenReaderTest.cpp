// grim asked for PPM on its standard output, against a real Wayland compositor (headless sway).
#include "platform/capture/GrimScreenReader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/PlatformLoader.h"
#include "support/HeadlessSway.h"

namespace tavelo::platform {
namespace {

// One compositor serves the whole suite, while each test gets its own temporary folder.
class GrimScreenReaderTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // With no bus at this address no desktop portal can answer, so the loader gets as far as
        // grim.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavelo-test-bus");
        sway = new test::HeadlessSway;
        // An empty string means sway is running; otherwise it holds the reason, which SetUp
        // reports in each test.
        whyNot = sway->start();
    }
    static void TearDownTestSuite() {
        delete sway;
        sway = nullptr;
    }

    void SetUp() override {
        // Comes before the compositor check, so a machine without grim skips the tests instead of
        // failing them.
        if (grim().isEmpty()) {
            GTEST_SKIP() << "grim is not installed";
        }
        ASSERT_TRUE(whyNot.isEmpty()) << whyNot.toStdString();
        ASSERT_TRUE(dir.isValid());
    }

    static QString grim() { return QStandardPaths::findExecutable(QStringLiteral("grim")); }

    // A grim that counts its runs and fails as it does on a compositor without screencopy.
    QString refusingGrim() {
        const QString path = dir.filePath(QStringLiteral("grim"));
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // `$0.runs` puts the count beside the script, one line for each run. The `'\''` in the
        // message closes the shell's quotes, adds an apostrophe and opens them again.
        script.write(
            "#!/bin/sh\necho run >>\"$0.runs\"\n"
            "echo 'compositor doesn'\\''t support wlr-screencopy-unstable-v1' >&2\n"
            "exit 1\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    static inline test::HeadlessSway* sway = nullptr;
    static inline QString whyNot;
    QTemporaryDir dir;
};

TEST_F(GrimScreenReaderTest, IsChosenOnWaylandAndReadsTheWholeOutputWithoutAFile) {
    const std::unique_ptr<ScreenReader> reader = PlatformLoader::createScreenReader();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->name(), QStringLiteral("grim"));
    const QImage image = reader->readPrimaryScreen();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(640, 480));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
}

TEST_F(GrimScreenReaderTest, AnUnknownOutputReadsNothing) {
    // Uses the real grim, whose failure on an output it does not know must come back as a null
    // image.
    GrimScreenReader reader(grim());
    EXPECT_TRUE(reader.readOutput(QStringLiteral("NO-SUCH-OUTPUT")).isNull());
}

TEST_F(GrimScreenReaderTest, ACompositorThatRefusesIsAskedOnlyOnce) {
    const QString fake = refusingGrim();
    GrimScreenReader reader(fake);
    EXPECT_TRUE(reader.readPrimaryScreen().isNull());
    // The second read must fail without starting grim again: a new run would leave "run\nrun\n" in
    // the file instead of a single line.
    EXPECT_TRUE(reader.readPrimaryScreen().isNull());
    QFile runs(fake + QStringLiteral(".runs"));
    ASSERT_TRUE(runs.open(QIODevice::ReadOnly));
    EXPECT_EQ(runs.readAll(), QByteArray("run\n"));
}

TEST_F(GrimScreenReaderTest, TheOldPathCanBeForced) {
    qputenv(PlatformLoader::screenReaderVariable, "none");
    EXPECT_EQ(PlatformLoader::createScreenReader(), nullptr);
    // Removed again because the environment belongs to the whole process, and a later
    // createScreenReader would otherwise still return null.
    qunsetenv(PlatformLoader::screenReaderVariable);
}

}  // namespace
}  // namespace tavelo::platform
