// The clipboard writers against a real X server, read back by another client (xclip).
#include "platform/PlatformLoader.h"
#include "platform/clipboard/ClipboardWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QThread>

#include "support/TestImages.h"
#include "support/XvfbServer.h"

namespace tavelo::platform {
namespace {

// Tests share one X session, started before the first and deleted after the last, so the clipboard
// keeps its content from test to test. A test that cares about the earlier content must put it
// there itself.
class ClipboardWriterTest : public testing::Test {
protected:
    static void SetUpTestSuite() { session = new test::XvfbGuiApplication("ClipboardWriterTest"); }
    static void TearDownTestSuite() {
        delete session;
        session = nullptr;
    }

    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test talks to a server
    // that is not there.
    void SetUp() override { ASSERT_NE(session->application(), nullptr) << "Xvfb did not start"; }

    // Runs xclip on the clipboard while this process keeps answering the X server's requests,
    // as the running program does.
    static QByteArray xclip(const QStringList& arguments, const QByteArray& input = {}) {
        QProcess process;
        process.start(
            QStringLiteral("xclip"),
            QStringList{QStringLiteral("-selection"), QStringLiteral("clipboard")} + arguments);
        // ADD_FAILURE with a plain return stands in for ASSERT here, because ASSERT macros return
        // without a value and this function returns a QByteArray.
        if (!process.waitForStarted(5000)) {
            ADD_FAILURE() << "xclip did not start";
            return {};
        }
        if (!input.isEmpty()) {
            process.write(input);
        }
        // With -i xclip reads until end of input, so it would wait forever if the channel stayed
        // open.
        process.closeWriteChannel();
        QElapsedTimer timer;
        timer.start();
        // When this process owns the clipboard, xclip -o gets its data only if the request is
        // handled in processEvents. One long waitForFinished would block that and both sides would
        // wait, so the loop switches between the two in steps of at most about 20 ms, for 10
        // seconds in all.
        while (process.state() != QProcess::NotRunning && timer.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            process.waitForFinished(20);
        }
        EXPECT_EQ(process.state(), QProcess::NotRunning) << "xclip hung";
        return process.readAllStandardOutput();
    }

    static inline test::XvfbGuiApplication* session = nullptr;
};

TEST_F(ClipboardWriterTest, TheImageReplacesWhateverWasOnTheClipboard) {
    // Another program owned the clipboard with text.
    xclip({QStringLiteral("-i")}, "earlier text");
    // Reading the text back first proves it was on offer. Otherwise the missing UTF8_STRING
    // further down would show nothing about replacement.
    ASSERT_EQ(xclip({QStringLiteral("-o")}), QByteArray("earlier text"));

    const std::unique_ptr<ClipboardWriter> writer = PlatformLoader::createClipboardWriter();
    const QImage image = test::screenshotLike(160, 90);
    ASSERT_TRUE(writer->writeImage(image));

    // TARGETS asks the owner for the formats it offers, one per line. The empty piece after the
    // last newline does not disturb contains().
    const QList<QByteArray> targets =
        xclip({QStringLiteral("-t"), QStringLiteral("TARGETS"), QStringLiteral("-o")}).split('\n');
    EXPECT_TRUE(targets.contains("image/png"));
    EXPECT_FALSE(targets.contains("UTF8_STRING"));
    EXPECT_FALSE(targets.contains("text/plain"));

    const QImage pasted = QImage::fromData(
        xclip({QStringLiteral("-t"), QStringLiteral("image/png"), QStringLiteral("-o")}), "PNG");
    ASSERT_FALSE(pasted.isNull());
    // The decoder may pick another pixel format, so the image is converted before comparing. A
    // difference of 0 is right because PNG is lossless.
    EXPECT_EQ(test::maxChannelDifference(pasted.convertToFormat(QImage::Format_RGB32), image), 0);
}

TEST_F(ClipboardWriterTest, TextReplacesAnImageOnTheClipboard) {
    const std::unique_ptr<ClipboardWriter> writer = PlatformLoader::createClipboardWriter();
    ASSERT_TRUE(writer->writeImage(test::screenshotLike(40, 30)));
    // The newline, the dash and the accented letters would expose a writer that cuts the text at a
    // line end or encodes it as anything but UTF-8.
    ASSERT_TRUE(writer->writeText(QStringLiteral("Quarterly report\nDue Friday — ünïcode")));
    const QList<QByteArray> targets =
        xclip({QStringLiteral("-t"), QStringLiteral("TARGETS"), QStringLiteral("-o")}).split('\n');
    EXPECT_FALSE(targets.contains("image/png"));
    EXPECT_EQ(QString::fromUtf8(xclip(
                  {QStringLiteral("-t"), QStringLiteral("UTF8_STRING"), QStringLiteral("-o")})),
              QStringLiteral("Quarterly report\nDue Friday — ünïcode"));
}

TEST_F(ClipboardWriterTest, ANullImageIsRefused) {
    EXPECT_FALSE(PlatformLoader::createClipboardWriter()->writeImage(QImage()));
}

}  // namespace
}  // namespace tavelo::platform
