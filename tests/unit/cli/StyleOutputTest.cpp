// The formats `tavelo style` writes and reads, and several inputs styled into one folder.
#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include "support/StyleProcess.h"
#include "support/TestImages.h"

namespace {

using tavelo::test::ProcessResult;
using tavelo::test::runStyle;

// Gives each test its own temporary folder with a 300 by 160 screenshot and the decoded PNG of its
// default styling. Tests compare their own output with that reference, so it holds only for runs
// that leave the style options alone.
class StyleOutput : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so tests can rely on the input and
    // the reference being there.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        input = dir.filePath("shot.png");
        ASSERT_TRUE(tavelo::test::screenshotLike(300, 160).save(input));
        ASSERT_EQ(runStyle({input, "-o", dir.filePath("reference.png")}).exitCode, 0);
        // RGB32 has no alpha channel, so every picture compared with the reference goes through
        // the same conversion. Otherwise equal pixels in different formats could count as
        // different.
        reference = QImage(dir.filePath("reference.png")).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(reference.isNull());
    }

    // Hidden files are listed too, so a leftover dot file would also break an exact comparison.
    // The result is sorted by name, and expected lists must follow that order.
    QStringList filesIn(const QString& folder) const {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // The folder and its contents are removed when the fixture is destroyed.
    QTemporaryDir dir;
    QString input;
    QImage reference;
};

// The average difference of all channels, in 0…255 steps.
double meanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    // The second image is sampled at the first one's coordinates, so both need the same size.
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    // Averages over three channels per pixel. In a 10 by 10 image, one channel of one pixel that
    // is off by 30 gives 30 / 300 = 0.1.
    return sum / (3.0 * a.width() * a.height());
}

struct FormatCase {
    const char* name;
    const char* file;
    QStringList extra;
    QByteArray format;         // as QImageReader names what it finds in the file
    // Zero asks for identical pixels; anything above it is the limit for the mean difference.
    double maxMeanDifference;  // from the PNG of the same styling
};

// Joins the fixture with a parameter, so SetUp makes a fresh input and reference for each case.
class StyleFormats : public StyleOutput, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(StyleFormats, theExtensionPicksTheFormatAndItReadsBack) {
    const FormatCase& c = GetParam();
    const QString output = dir.filePath(c.file);
    const ProcessResult r = runStyle(QStringList{input, "-o", output} + c.extra);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QImageReader::imageFormat(output), c.format);
    const QImage back = QImage(output).convertToFormat(QImage::Format_RGB32);
    // Stops on a size mismatch, because the pixel comparison below reads both images at the same
    // coordinates.
    ASSERT_EQ(back.size(), reference.size());
    if (c.maxMeanDifference == 0) {
        EXPECT_EQ(back, reference);
    } else {
        EXPECT_LE(meanDifference(back, reference), c.maxMeanDifference);
    }
}

// The last argument turns each case's name into part of the test's name. GoogleTest accepts only
// letters, digits and underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, StyleFormats,
    ::testing::Values(FormatCase{"png", "out.png", {}, "png", 0},
                      FormatCase{"nameWithoutExtensionIsPng", "out", {}, "png", 0},
                      FormatCase{"jpg", "out.jpg", {}, "jpeg", 2},
                      FormatCase{"jpegInCapitals", "out.JPEG", {}, "jpeg", 2},
                      FormatCase{"jpegAtLowQuality", "out.jpg", {"--quality", "20"}, "jpeg", 6},
                      FormatCase{"webpIsLosslessByDefault", "out.webp", {}, "webp", 0},
                      FormatCase{
                          "webpWithQualityIsLossy", "out.webp", {"--quality", "80"}, "webp", 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StyleOutput, standardInputToStandardOutputIsTheSamePicture) {
    QFile in(input);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // A dash stands for standard input as well as standard output, and the third argument holds
    // the bytes fed to the process.
    const ProcessResult r = runStyle({"-", "-o", "-"}, {}, in.readAll());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    const QImage piped = QImage::fromData(r.outBytes, "png");
    EXPECT_EQ(piped.convertToFormat(QImage::Format_RGB32), reference);
}

TEST_F(StyleOutput, qualityTradesSizeForFidelity) {
    ASSERT_EQ(runStyle({input, "-o", dir.filePath("low.jpg"), "--quality", "10"}).exitCode, 0);
    ASSERT_EQ(runStyle({input, "-o", dir.filePath("high.jpg"), "--quality", "95"}).exitCode, 0);
    EXPECT_LT(QFileInfo(dir.filePath("low.jpg")).size(),
              QFileInfo(dir.filePath("high.jpg")).size());
}

TEST_F(StyleOutput, jpegAndWebpScreenshotsAreRead) {
    for (const QString name : {"shot.jpg", "shot.webp"}) {
        const QString path = dir.filePath(name);
        // With no format given, Qt picks one from the file's suffix. Quality 100 keeps the loss in
        // the source small, so the limit of 2 below is mostly left for the decoding and styling.
        ASSERT_TRUE(tavelo::test::screenshotLike(300, 160).save(path, nullptr, 100));
        // The source's full name goes into the output's, as in from-shot.jpg.png, so the two
        // rounds do not collide. Writing PNG adds no loss of its own.
        const ProcessResult r = runStyle({path, "-o", dir.filePath("from-" + name + ".png")});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QImage styled = QImage(dir.filePath("from-" + name + ".png"));
        EXPECT_EQ(styled.size(), reference.size()) << name.toStdString();
        EXPECT_LE(meanDifference(styled.convertToFormat(QImage::Format_RGB32), reference), 2)
            << name.toStdString();
    }
}

// Exit code 2 marks a quality given for a format that takes none, while an unusable format or
// quality value gives 1.
TEST_F(StyleOutput, formatsItDoesNotWriteOrReadAreRefusedInOneLine) {
    struct Case {
        const char* name;
        QStringList args;
        int exitCode;
    };
    // Qt could read a TIFF through its plugins, but a screenshot is never one.
    const QString tiff = dir.filePath("shot.tiff");
    ASSERT_TRUE(tavelo::test::screenshotLike(30, 20).save(tiff, "tiff"));
    const std::vector<Case> cases{
        {"GIF output", {input, "-o", dir.filePath("out.gif")}, 1},
        {"TIFF output", {input, "-o", dir.filePath("out.tiff")}, 1},
        {"text output", {input, "-o", dir.filePath("out.txt")}, 1},
        {"TIFF input", {tiff, "-o", dir.filePath("out.png")}, 1},
        {"quality of a PNG", {input, "-o", dir.filePath("out.png"), "--quality", "50"}, 2},
        {"quality above 100", {input, "-o", dir.filePath("out.jpg"), "--quality", "101"}, 1},
        {"quality not a number", {input, "-o", dir.filePath("out.webp"), "--quality", "hi"}, 1},
    };
    for (const Case& c : cases) {
        const ProcessResult r = runStyle(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.err.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << c.name << ": " << r.err.toStdString();
    }
    // No refused run may leave a file behind, not even a partial one: only the fixture's two files
    // and the TIFF remain.
    EXPECT_EQ(filesIn(dir.path()), QStringList({"reference.png", "shot.png", "shot.tiff"}));
}

TEST_F(StyleOutput, aBatchWritesTheGoodInputsAndNamesTheBadOne) {
    const QString jpeg = dir.filePath("second.jpg");
    ASSERT_TRUE(tavelo::test::screenshotLike(300, 160).save(jpeg, nullptr, 95));
    const QString bad = dir.filePath("broken.png");
    QFile broken(bad);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture at all");
    // Closing flushes the text to disk before the other process opens the file.
    broken.close();
    const QString out = dir.filePath("styled");

    // The broken file sits between two good ones, so finding second.jpg in the folder shows that
    // the batch goes on after a failure.
    const ProcessResult r =
        runStyle({input, bad, jpeg, "--output-dir", out, "--corner-radius", "4"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith("tavelo: cannot read " + bad + ":")) << r.err.toStdString();
    EXPECT_EQ(filesIn(out), QStringList({"second.jpg", "shot.png"}));
    EXPECT_EQ(QImageReader::imageFormat(out + "/second.jpg"), "jpeg");
    EXPECT_EQ(QImage(out + "/shot.png").size(), reference.size());
    EXPECT_TRUE(r.out.isEmpty());
}

TEST_F(StyleOutput, aBatchTakesEachInputsNameAndRefusesClashes) {
    const QString out = dir.filePath("out");
    QDir().mkpath(dir.filePath("a"));
    // Same file name as the input but in another folder, so both would land on one path in the
    // output folder.
    const QString other = dir.filePath("a/shot.png");
    ASSERT_TRUE(QFile::copy(input, other));
    const QString bitmap = dir.filePath("picture.bmp");
    ASSERT_TRUE(tavelo::test::screenshotLike(40, 30).save(bitmap));

    struct Case {
        const char* name;
        QStringList args;
    };
    const std::vector<Case> usageErrors{
        {"several inputs need a folder", {input, bitmap, "-o", dir.filePath("x.png")}},
        {"a folder and an output", {input, "-o", dir.filePath("x.png"), "--output-dir", out}},
        {"standard input has no name", {input, "-", "--output-dir", out}},
        {"two inputs of one name", {input, other, "--output-dir", out}},
        {"JSON of several", {input, bitmap, "--output-dir", out, "--json"}},
    };
    for (const Case& c : usageErrors) {
        const ProcessResult r = runStyle(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.name << ": " << r.err.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << c.name << ": " << r.err.toStdString();
    }
    // Usage errors must be found before any work starts, so the folder does not exist yet.
    EXPECT_FALSE(QFileInfo::exists(out));

    // A BMP keeps its base name as a PNG; the folder is made.
    const ProcessResult r = runStyle({bitmap, input, "--output-dir", out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_EQ(filesIn(out), QStringList({"picture.png", "shot.png"}));
    EXPECT_EQ(QImageReader::imageFormat(out + "/picture.png"), "png");

    // Into the inputs' own folder, each would replace its input.
    const ProcessResult same = runStyle({input, "--output-dir", dir.path()});
    // The file in the way gives exit code 1, unlike the usage errors above with 2.
    EXPECT_EQ(same.exitCode, 1);
    EXPECT_TRUE(same.err.contains("--overwrite")) << same.err.toStdString();
}

TEST_F(StyleOutput, aTerminalSeesALinePerFile) {
    const QString second = dir.filePath("second.png");
    ASSERT_TRUE(QFile::copy(input, second));
    int terminal = -1;
    int child = -1;
    ASSERT_EQ(::openpty(&terminal, &child, nullptr, nullptr, nullptr), 0);
    // The callback runs in the child process and puts the pseudo-terminal in place of its standard
    // error, so the program's progress lines go to a terminal rather than a pipe.
    const ProcessResult r = runStyle({input, second, "--output-dir", dir.filePath("out")},
                                     [child] { ::dup2(child, STDERR_FILENO); });
    ::close(child);
    QByteArray seen;
    char buffer[4096];
    // Reading starts after the run has ended and this process has closed its own copy of the child
    // end. With that copy still open, the read would wait for more output instead of ending. On
    // Linux it then fails once the buffer is drained, so the loop stops on zero and on errors
    // alike.
    for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;) {
        seen.append(buffer, n);
    }
    ::close(terminal);
    EXPECT_EQ(r.exitCode, 0);
    // Each counter shows the file's position and the total, so two inputs give 1/2 and 2/2.
    EXPECT_TRUE(seen.contains("[1/2] ")) << seen.toStdString();
    EXPECT_TRUE(seen.contains("[2/2] ")) << seen.toStdString();
    EXPECT_TRUE(seen.contains("/out/second.png")) << seen.toStdString();
}

}  // namespace
