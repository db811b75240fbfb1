// wl-copy against a real Wayland compositor (headless sway), read back with wl-paste.
#include "platform/PlatformLoader.h"
#include "platform/clipboard/WlCopyClipboardWriter.h"

#include <gtest/gtest.h>

#include <memory>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include "support/HeadlessSway.h"
#include "support/TestImages.h"

namespace tavelo::platform {
namespace {

// A timeout is reported with EXPECT, since ASSERT cannot be used in a function that returns a
// value. The caller then compares whatever output had arrived.
QByteArray wlPaste(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("wl-paste"), arguments);
    EXPECT_TRUE(process.waitForFinished(10000)) << "wl-paste hung";
    return process.readAllStandardOutput();
}

TEST(WlCopyClipboardWriterTest, NoCompositorToTakeTheImageIsAFailure) {
    const QString wlCopy = QStandardPaths::findExecutable(QStringLiteral("wl-copy"));
    if (wlCopy.isEmpty()) {
        GTEST_SKIP() << "wl-clipboard is not installed";
    }
    // The environment belongs to the whole process, so the value is kept and put back for the
    // tests that run afterwards.
    const QByteArray display = qgetenv("WAYLAND_DISPLAY");
    qputenv("WAYLAND_DISPLAY", "tavelo-test-no-such-compositor");
    WlCopyClipboardWriter writer(wlCopy);
    // EXPECT lets the test go on after a failure, so the line that puts the display back still
    // runs.
    EXPECT_FALSE(writer.writeImage(test::screenshotLike(64, 48)));
    qputenv("WAYLAND_DISPLAY", display);
}

TEST(WlCopyClipboardWriterTest, TheImageReplacesTheClipboardWithoutAWindow) {
    if (QStandardPaths::findExecutable(QStringLiteral("wl-copy")).isEmpty()) {
        GTEST_SKIP() << "wl-clipboard is not installed";
    }
    test::HeadlessSway sway;
    // start() gives the reason it failed as text, and an empty string means the compositor is up.
    const QString whyNot = sway.start();
    ASSERT_TRUE(whyNot.isEmpty()) << whyNot.toStdString();

    // Another program had put text there.
    QProcess text;
    text.start(QStringLiteral("wl-copy"), {QStringLiteral("earlier text")});
    // wl-copy goes to the background to serve the text, so the process started here finishes while
    // the text is still on offer.
    ASSERT_TRUE(text.waitForFinished(10000));
    // -n keeps wl-paste from adding a newline of its own, which would break the exact comparison.
    ASSERT_EQ(wlPaste({QStringLiteral("-n")}), QByteArray("earlier text"));

    // A program without any window: the Wayland session makes create() choose wl-copy.
    const std::unique_ptr<ClipboardWriter> writer = PlatformLoader::createClipboardWriter();
    const QImage image = test::screenshotLike(160, 90);
    ASSERT_TRUE(writer->writeImage(image));

    // Comparing the whole list, not just looking for image/png, shows that the earlier text types
    // are gone and that no other type is offered beside the image.
    EXPECT_EQ(wlPaste({QStringLiteral("--list-types")}), QByteArray("image/png\n"));
    const QImage pasted =
        QImage::fromData(wlPaste({QStringLiteral("--type"), QStringLiteral("image/png")}), "PNG");
    ASSERT_FALSE(pasted.isNull());
    EXPECT_EQ(test::maxChannelDifference(pasted.convertToFormat(QImage::Format_RGB32), image), 0);
}

}  // namespace
}  // namespace tavelo::platform
