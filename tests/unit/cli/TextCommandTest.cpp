/*
 * Checks the text command from outside: a helper starts the built program as a separate process
 * and hands back its exit code and both output streams. The pictures are drawn or left blank in a
 * temporary directory, apart from one fixture that is not an image. Recognised text is expected on
 * standard output and complaints on standard error, with exit code 0 for success, 1 for a picture
 * that cannot be read and 2 for wrong arguments.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "support/GuiApplication.h"
#include "support/TextScreenshotScenes.h"

TAVELO_TEST_WITH_GUI_APPLICATION();

namespace {

struct ProcessResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the real executable, with no display at all.
ProcessResult tavelo(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The platform override goes too, so that a choice made for the test run itself does not reach
    // the child process.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(env);
    p.start(TAVELO_BINARY, args);
    p.waitForFinished(60000);
    // A crash gives -2, which cannot be mistaken for the 0, 1 or 2 that the tests expect.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(TextCommand, printsTheLinesInReadingOrder) {
    using namespace tavelo::test;
    QImage image(640, 180, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::vector<SceneLine> lines;
    scenes::Writer writer(image, lines);
    const QColor ink(0x1D, 0x1D, 0x1F);
    writer.write("Quarterly report ready", scenes::font("DejaVu Sans", 18), ink, 30, 50);
    writer.write("Send it to finance today", scenes::font("DejaVu Sans", 18), ink, 30, 100);
    writer.write("Thanks for reading", scenes::font("DejaVu Sans", 18), ink, 30, 150);
    QTemporaryDir dir;
    const QString path = dir.filePath("text.png");
    ASSERT_TRUE(image.save(path));

    const ProcessResult r = tavelo({"text", path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    // The order follows the y positions 50, 100 and 150, and the last line ends with a newline
    // too.
    EXPECT_EQ(r.out, QStringLiteral(
                         "Quarterly report ready\nSend it to finance today\nThanks for reading\n"));
}

TEST(TextCommand, aPictureWithoutTextPrintsNothing) {
    QTemporaryDir dir;
    QImage blank(200, 100, QImage::Format_RGB32);
    blank.fill(Qt::white);
    ASSERT_TRUE(blank.save(dir.filePath("blank.png")));
    const ProcessResult r = tavelo({"text", dir.filePath("blank.png")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.isEmpty());
}

TEST(TextCommand, badInputGetsOneLineAndAnExitStatus) {
    QTemporaryDir dir;
    struct Case {
        QStringList args;
        int exitCode;
        const char* errorPart;
    };
    // The first two cases pass no picture and two pictures, a usage error (2); the last two pass
    // one path that yields no picture (1).
    for (const Case& c :
         {Case{{"text"}, 2, "one IMAGE"}, Case{{"text", "a.png", "b.png"}, 2, "one IMAGE"},
          Case{{"text", dir.filePath("missing.png")}, 1, "cannot read"},
          Case{{"text", TAVELO_FIXTURES_DIR "/not-an-image.png"}, 1, "cannot read"}}) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ProcessResult r = tavelo(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("tavelo: ") + QString()))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.errorPart))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    const ProcessResult help = tavelo({"text", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: tavelo text IMAGE")));
}

}  // namespace
