// grim against a real Wayland compositor (headless sway). The user's drag in slurp is played by
// a script that prints what slurp prints.
#include "platform/PlatformLoader.h"
#include "platform/capture/GrimCaptureTool.h"

#include <gtest/gtest.h>

#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "imageio/ImageFile.h"
#include "support/HeadlessSway.h"

namespace tavelo::platform {
namespace {

using Region = ScreenCaptureTool::Region;

class GrimCaptureToolTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // No session bus, so no desktop portal comes before grim.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavelo-test-bus");
        sway = new test::HeadlessSway;
        whyNot = sway->start();
    }
    static void TearDownTestSuite() {
        delete sway;
        sway = nullptr;
    }

    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("grim")).isEmpty()) {
            GTEST_SKIP() << "grim is not installed";
        }
        ASSERT_TRUE(whyNot.isEmpty()) << whyNot.toStdString();
        ASSERT_TRUE(dir.isValid());
    }

    // A stand-in for slurp that answers as if the user had dragged (or pressed Escape).
    QString fakeSlurp(const QByteArray& body) {
        const QString path = dir.filePath(QStringLiteral("slurp"));
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n" + body + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    static QString grim() { return QStandardPaths::findExecutable(QStringLiteral("grim")); }

    static inline test::HeadlessSway* sway = nullptr;
    static inline QString whyNot;
    QTemporaryDir dir;
    QString output = dir.filePath(QStringLiteral("capture.png"));
};

TEST_F(GrimCaptureToolTest, IsChosenOnWaylandAndTakesTheWholeOutput) {
    // With slurp on PATH beside grim.
    const QString slurp = fakeSlurp("exit 1");
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.path() + QLatin1Char(':')) + path);
    const std::unique_ptr<ScreenCaptureTool> tool = PlatformLoader::createCaptureTool();
    qputenv("PATH", path);
    ASSERT_EQ(tool->name(), QStringLiteral("grim"));

    tool->capture(Region::primaryScreen, output);
    const imageio::ImageFile::Loaded loaded = imageio::ImageFile::load(output);
    ASSERT_FALSE(loaded.image.isNull()) << loaded.error.toStdString();
    EXPECT_EQ(loaded.image.size(), QSize(640, 480));
}

TEST_F(GrimCaptureToolTest, TheAreaSlurpPrintsIsWhatGrimTakes) {
    // A path with a space and a quote, which would break a shell command line.
    const QString odd = dir.filePath(QStringLiteral("my shot's.png"));
    GrimCaptureTool tool(grim(), fakeSlurp("echo '10,20 30x40'"));
    tool.capture(Region::interactiveArea, odd);
    const imageio::ImageFile::Loaded loaded = imageio::ImageFile::load(odd);
    ASSERT_FALSE(loaded.image.isNull()) << loaded.error.toStdString();
    EXPECT_EQ(loaded.image.size(), QSize(30, 40));
}

TEST_F(GrimCaptureToolTest, ACancelledOrOddSelectionWritesNothing) {
    const QByteArray answers[] = {
        "echo 'selection cancelled' >&2; exit 1",  // Escape
        "exit 0",                                  // nothing selected
        "echo '10,20 30x40; touch /tmp/x'",        // not a geometry
    };
    for (const QByteArray& answer : answers) {
        SCOPED_TRACE(answer.toStdString());
        GrimCaptureTool tool(grim(), fakeSlurp(answer));
        tool.capture(Region::interactiveArea, output);
        EXPECT_FALSE(QFileInfo::exists(output));
    }
    GrimCaptureTool withoutSlurp(grim(), QString());
    withoutSlurp.capture(Region::interactiveArea, output);
    EXPECT_FALSE(QFileInfo::exists(output));
}

}  // namespace
}  // namespace tavelo::platform
