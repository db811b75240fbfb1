/*
 * Exercises the `style` command as a shell sees it: a test starts the program as a child process,
 * then judges its exit code, its two output streams and the files it leaves behind. The fixture
 * supplies a temporary folder with a 700 × 350 screenshot and a path for the result. Expected
 * pixels come from known margins, from a second run with equivalent options, or from the styling
 * code linked into the test, such as the border colour and the preview model. Environment
 * variables set in the test reach the child by inheritance, so they are set just before a run and
 * removed before the fatal checks that follow.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/files/SettingsStore.h"
#include "styling/BorderColor.h"
#include "styling/PreviewViewModel.h"
#include "styling/ProjectFile.h"
#include "styling/SensitivePatterns.h"
#include "styling/StyleDocument.h"
#include "support/GuiApplication.h"
#include "support/StyleProcess.h"
#include "support/TestImages.h"
#include "support/TextScreenshotScenes.h"

TAVELO_TEST_WITH_GUI_APPLICATION();

namespace {

using tavelo::test::ProcessResult;

// Runs the real executable, with no display at all; `input` goes to its standard input.
ProcessResult tavelo(const QStringList& args, std::function<void()> inChild = {},
                     const QByteArray& input = {}) {
    // The callers' lists begin after the command word. The direct QProcess start further down does
    // not go through here and has to pass "style" itself.
    return tavelo::test::runStyle(args, std::move(inChild), input);
}

// gtest builds a new fixture object for each test, so every test gets its own folder, which
// QTemporaryDir deletes again at the end. Tests may therefore damage or replace the input freely.
class StyleCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // folder or input.
        ASSERT_TRUE(dir.isValid());
        input = dir.filePath("shot.png");
        ASSERT_TRUE(tavelo::test::screenshotLike(700, 350).save(input));
        // Only a path: the file is not created here, so its existence later shows that the command
        // wrote it.
        output = dir.filePath("styled.png");
    }

    QTemporaryDir dir;
    QString input;
    QString output;
};

TEST_F(StyleCommand, writesTheStyledImageAndReportsItsGeometry) {
    const ProcessResult r = tavelo({input, "-o", output, "--json", "--watermark"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty());
    const QImage styled(output);
    // Each side of the 700 pixels gets 124, and 74 go above and below the 350. That is a seventh
    // of the screenshot's size, 100 and 50, plus an inset of 24. Other tests reuse 124 and 74 as
    // the screenshot's origin.
    EXPECT_EQ(styled.size(), QSize(948, 498));

    // Standard output has to be pure JSON: any other text would make fromJson return a null
    // document, and the comparisons below would then see empty arrays.
    const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(json["canvas"].toArray(), QJsonArray({948, 498}));
    // In the order x, y, width, height.
    EXPECT_EQ(json["screenshot"].toArray(), QJsonArray({124, 74, 700, 350}));
}

TEST_F(StyleCommand, optionsChangeTheLookAndPresetsActAsAClick) {
    const ProcessResult plain = tavelo({input, "-o", output, "--padding", "0",
                                        "--vertical-padding=0", "--inset-width", "0", "--json"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    // All three lengths must be zero to get back to the bare screenshot: the margins account for
    // 100 and 50 a side and the inset width for another 24, even without --inset.
    EXPECT_EQ(QImage(output).size(), QSize(700, 350));

    // "Ocean" sets blue to teal; the same colours given by hand render the same image.
    const QString viaPreset = dir.filePath("preset.png");
    const QString viaColours = dir.filePath("colours.png");
    ASSERT_EQ(tavelo({input, "-o", viaPreset, "--preset", "Ocean"}).exitCode, 0);
    ASSERT_EQ(tavelo({input, "-o", viaColours, "--start", "#007AFF", "--end", "teal"}).exitCode, 0);
    // QImage's comparison is exact, pixel by pixel. Two images that failed to load would also
    // compare equal, which is why both exit codes are asserted first.
    EXPECT_EQ(QImage(viaPreset), QImage(viaColours));

    const QString mesh = dir.filePath("mesh.png");
    ASSERT_EQ(tavelo({input, "-o", mesh, "--preset", "Flower Field"}).exitCode, 0);
    // Catches a preset name that is accepted but then ignored, since both pictures would come out
    // alike.
    EXPECT_NE(QImage(mesh), QImage(viaPreset));

    // --inset adopts the screenshot's border colour, as switching it on in the editor does.
    const QString inset = dir.filePath("inset.png");
    ASSERT_EQ(tavelo({input, "-o", inset, "--inset", "--json"}).exitCode, 0);
    const QImage framed(inset);
    const auto border = tavelo::styling::borderColor(QImage(input));
    ASSERT_TRUE(border.has_value());
    // A pixel inside the inset band: the band covers the 24 columns 100 to 123 left of the
    // screenshot, and this is column 114, at half the screenshot's height, well away from the
    // rounded corners.
    const QColor band = framed.pixelColor(124 - 10, 74 + 175);
    // The border colour is held as fractions while the PNG stores 8 bits a channel, so one step of
    // 1/255 is allowed for rounding.
    EXPECT_NEAR(band.redF(), border->red, 1 / 255.0);
    EXPECT_NEAR(band.greenF(), border->green, 1 / 255.0);
    EXPECT_NEAR(band.blueF(), border->blue, 1 / 255.0);
}

// The canvas's shape, a fixed output size and the screenshot's place, reported by --json in the
// written image's pixels.
TEST_F(StyleCommand, canvasSizeOptionsShapeScaleAndPlace) {
    // Runs the command with the common arguments plus `extra` and returns the JSON it printed. The
    // check inside has to be EXPECT, because ASSERT returns without a value and cannot stand in a
    // lambda that returns one.
    const auto geometry = [&](const QStringList& extra) {
        const ProcessResult r = tavelo(QStringList{input, "-o", output, "--json"} + extra);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out.toUtf8()).object();
    };
    // 948 × 498 on its own; 1:1 grows the height to 948, the screenshot centred.
    QJsonObject json = geometry({"--aspect", "1:1"});
    EXPECT_EQ(json["canvas"].toArray(), QJsonArray({948, 948}));
    // The height grows from 498 to 948, and (948 − 350) / 2 = 299 puts the screenshot in the
    // middle; x keeps its 124.
    EXPECT_EQ(json["screenshot"].toArray(), QJsonArray({124, 299, 700, 350}));
    EXPECT_EQ(json["scale"].toDouble(), 1.0);
    EXPECT_EQ(QImage(output).size(), QSize(948, 948));

    json = geometry({"--aspect", "1:1", "--align", "top", "--offset", "-200,0"});
    // The offset is added to the aligned place: 124 − 200 = −76, so the screenshot may hang over
    // the canvas's edge. Aligned to the top it keeps its margin of 74 instead of moving to 0.
    EXPECT_EQ(json["screenshot"].toArray(), QJsonArray({-76, 74, 700, 350}));

    // 1200 × 675 has the shape of 16:9: the canvas is 948 × 533, scaled by 1200 / 948.
    json = geometry({"--size", "1200x675"});
    EXPECT_EQ(json["canvas"].toArray(), QJsonArray({1200, 675}));
    EXPECT_NEAR(json["scale"].toDouble(), 1200.0 / 948, 1e-5);
    // The file must have exactly the size asked for, although 533 rows scaled by 1200 / 948 come
    // to only about 674.7.
    EXPECT_EQ(QImage(output).size(), QSize(1200, 675));
}

// One colour, a picture, nothing at all, and grain over any of them.
TEST_F(StyleCommand, backgroundOptionsPickTheFill) {
    const QString solid = dir.filePath("solid.png");
    ASSERT_EQ(tavelo({input, "-o", solid, "--background-color", "#FF8000"}).exitCode, 0);
    // The corner pixel lies in the margin, away from the screenshot, so it shows the background
    // alone. The checks below rely on the same pixel.
    EXPECT_EQ(QImage(solid).pixelColor(0, 0), QColor(255, 128, 0));

    const QString none = dir.filePath("none.png");
    ASSERT_EQ(tavelo({input, "-o", none, "--transparent"}).exitCode, 0);
    EXPECT_EQ(QImage(none).pixelColor(0, 0).alpha(), 0);
    // The middle of the screenshot, (474, 249), is the same over either background: transparency
    // must not reach the screenshot itself.
    EXPECT_EQ(QImage(none).pixelColor(124 + 350, 74 + 175), QImage(solid).pixelColor(474, 249));

    const QString pictureFile = dir.filePath("picture.png");
    QImage picture(50, 50, QImage::Format_RGB32);
    // One even colour, so neither fitting the 50 × 50 picture to the canvas nor blurring it should
    // change the corner pixel checked below.
    picture.fill(QColor(0, 200, 0));
    ASSERT_TRUE(picture.save(pictureFile));
    const QString onPicture = dir.filePath("on-picture.png");
    ASSERT_EQ(tavelo({input, "-o", onPicture, "--background-image", pictureFile,
                      "--background-blur", "3"})
                  .exitCode,
              0);
    EXPECT_EQ(QImage(onPicture).pixelColor(0, 0), QColor(0, 200, 0));

    const QString grainy = dir.filePath("grainy.png");
    ASSERT_EQ(
        tavelo({input, "-o", grainy, "--background-color", "#FF8000", "--noise", "50"}).exitCode,
        0);
    const QImage grain(grainy);
    bool varies = false;
    // Looks along the top row, which is all background, for a pixel that differs from the first.
    // One neighbour would not be enough, as grain can give two pixels the same value by chance.
    for (int x = 1; x < 40 && !varies; ++x) {
        varies = grain.pixel(x, 0) != grain.pixel(0, 0);
    }
    EXPECT_TRUE(varies);
}

TEST_F(StyleCommand, presetsSavedInTheEditorServeAfterTheBuiltInsOfTheSameName) {
    const QString config = dir.filePath("config");
    {
        // Lives only in this block, so the store is destroyed before the child process reads the
        // settings. The path has to be the one the program derives from XDG_CONFIG_HOME, which is
        // set to `config` below.
        tavelo::platform::SettingsStore store(config + "/Tavelo/Tavelo.conf");
        store.setData("userLinearPresets",
                      R"([{"name":"Ocean","start":"#FF0000","end":"#FF0000","accent":"#FF0000"},)"
                      R"({"name":"Dusk","start":"#FF9500","end":"#5856D6","accent":"#5856D6"}])");
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    const QString viaPreset = dir.filePath("dusk.png");
    const QString viaColours = dir.filePath("colours.png");
    const QString ocean = dir.filePath("ocean.png");
    const QString oceanColours = dir.filePath("ocean-colours.png");
    const ProcessResult r = tavelo({input, "-o", viaPreset, "--preset", "Dusk"});
    EXPECT_EQ(tavelo({input, "-o", ocean, "--preset", "Ocean"}).exitCode, 0);
    // Removed before the first ASSERT, which could otherwise leave the test with the variable
    // still set and let these presets leak into later tests. The comparison runs below also work
    // without them, as they name colours only.
    qunsetenv("XDG_CONFIG_HOME");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(tavelo({input, "-o", viaColours, "--start", "#FF9500", "--end", "#5856D6"}).exitCode,
              0);
    EXPECT_EQ(QImage(viaPreset), QImage(viaColours));
    ASSERT_EQ(tavelo({input, "-o", oceanColours, "--start", "blue", "--end", "teal"}).exitCode, 0);
    // The user's "Ocean" is plain red, so picking it by mistake could not pass for blue to teal.
    EXPECT_EQ(QImage(ocean), QImage(oceanColours));  // the built-in "Ocean", not the user's
}

TEST_F(StyleCommand, badInputFailsWithOneLineAndLeavesNoFile) {
    const QString fixtures = TAVELO_FIXTURES_DIR;
    struct Case {
        const char* name;
        QStringList args;
        // 2 means the command line itself does not hold together: an unknown option, a missing
        // value, a second input, or options that exclude each other. 1 means a well-formed command
        // met a value or a file it cannot use.
        int exitCode;
    } const cases[] = {
        {"missing input", {dir.filePath("nope.png"), "-o", output}, 1},
        {"not an image", {fixtures + "/not-an-image.png", "-o", output}, 1},
        {"truncated PNG", {fixtures + "/truncated.png", "-o", output}, 1},
        {"header claims 100000 x 100000", {fixtures + "/huge-header.png", "-o", output}, 1},
        {"directory as input", {dir.path(), "-o", output}, 1},
        {"output folder missing", {input, "-o", dir.filePath("missing/out.png")}, 1},
        {"bad number", {input, "-o", output, "--padding", "wide"}, 1},
        {"negative length", {input, "-o", output, "--corner-radius", "-3"}, 1},
        {"not a number", {input, "-o", output, "--angle", "nan"}, 1},
        {"bad colour", {input, "-o", output, "--start", "#12345"}, 1},
        {"eight mesh colours",
         {input, "-o", output, "--mesh-colors", "red,red,red,red,red,red,red,red"},
         1},
        {"bad offset", {input, "-o", output, "--shadow-offset", "3"}, 1},
        {"unknown preset", {input, "-o", output, "--preset", "Dusk"}, 1},
        {"canvas too large", {input, "-o", output, "--padding", "20000"}, 1},
        {"unknown option", {input, "-o", output, "--sparkle"}, 2},
        {"missing output", {input}, 2},
        {"missing value", {input, "-o", output, "--padding"}, 2},
        {"two inputs", {input, input, "-o", output}, 2},
        {"flag with a value", {input, "-o", output, "--mesh=yes"}, 2},
        {"bad redaction colour", {input, "-o", output, "--redact", "--redaction-color", "ink"}, 1},
        {"JSON and the picture both on standard output", {input, "-o", "-", "--json"}, 2},
        {"standard input without data", {"-", "-o", output}, 1},
        {"missing background picture",
         {input, "-o", output, "--background-image", dir.filePath("nope.png")},
         1},
        {"background picture not an image",
         {input, "-o", output, "--background-image", fixtures + "/not-an-image.png"},
         1},
        {"noise above 100", {input, "-o", output, "--noise", "150"}, 1},
        {"aspect without a height", {input, "-o", output, "--aspect", "16"}, 1},
        {"aspect of zero", {input, "-o", output, "--aspect", "0:1"}, 1},
        {"size not whole pixels", {input, "-o", output, "--size", "1200x67.5"}, 1},
        {"size too large", {input, "-o", output, "--size", "100000x10"}, 1},
        {"unknown alignment", {input, "-o", output, "--align", "middle"}, 1},
        {"offset of one number", {input, "-o", output, "--offset", "5"}, 1},
        {"transparent and a colour",
         {input, "-o", output, "--transparent", "--background-color", "red"},
         2},
    };
    // The cases share one output path. That works because no case may create the file, and its
    // absence is checked after each run, before the next case starts.
    for (const auto& c : cases) {
        const ProcessResult r = tavelo(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.err.toStdString();
        // Exactly one newline: the failure is neither silent nor spread over several lines.
        EXPECT_EQ(r.err.count('\n'), 1) << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << c.name;
        EXPECT_FALSE(QFile::exists(output)) << c.name;
    }
    // Nothing half-written is left next to the output either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"shot.png"});
}

TEST_F(StyleCommand, writeThatFailsMidwayKeepsTheOldFile) {
    ASSERT_EQ(tavelo({input, "-o", output}).exitCode, 0);
    // Read inside a lambda so that the file is closed again before the second run tries to replace
    // it.
    const QByteArray before = [&] {
        QFile f(output);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The limit set below bites only on output longer than 4096 bytes; the first result shows that
    // styled images of this screenshot are longer than that.
    ASSERT_GT(before.size(), 4096);

    // A file-size limit makes every write past 4 KiB fail, as a full disk would, whoever runs
    // the test.
    const ProcessResult r = tavelo({input, "-o", output, "--mesh"}, [] {
        ::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are both 4096 bytes. SIGXFSZ has to be ignored as well, because by
        // default it kills the process; when it is ignored, the write returns an error that the
        // command can report before it exits with 1.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith("tavelo: cannot write")) << r.err.toStdString();
    QFile f(output);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The second run asked for a mesh, so equal bytes mean that the old file survived, not that
    // the same picture was written again.
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"shot.png", "styled.png"}));
}

// Returns an empty array when the file cannot be opened, so a vanished input shows up as a
// difference from its original content.
QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(StyleCommand, theInputIsNeverReplacedUnlessOverwriteSaysSo) {
    const QByteArray original = contentOf(input);
    ASSERT_TRUE(QFile::link(input, dir.filePath("link.png")));
    // A hard link is a second name for the same inode. Comparing paths, even with symbolic links
    // resolved, would not recognise it as the input.
    ASSERT_EQ(::link(QFile::encodeName(input).constData(),
                     QFile::encodeName(dir.filePath("hard.png")).constData()),
              0);
    // Four ways to name the input: its own path, the symbolic link, the hard link, and a detour
    // through the parent folder. Each has to be refused with a message that mentions --overwrite.
    for (const QString& name :
         {QString("shot.png"), QString("link.png"), QString("hard.png"),
          QString("./../%1/shot.png").arg(QFileInfo(dir.path()).fileName())}) {
        const ProcessResult r = tavelo({input, "-o", dir.filePath(name)});
        EXPECT_EQ(r.exitCode, 1) << name.toStdString();
        EXPECT_TRUE(r.err.contains("--overwrite")) << r.err.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_EQ(contentOf(input), original) << name.toStdString();
    }
    // The link was refused too, not replaced by a regular file of the same name.
    EXPECT_TRUE(QFileInfo(dir.filePath("link.png")).isSymLink());

    const ProcessResult replaced = tavelo({input, "-o", input, "--overwrite"});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    // The new size shows that the input was read before it was replaced: the styled image has
    // taken the place of the 700 × 350 screenshot.
    EXPECT_EQ(QImage(input).size(), QSize(948, 498));
}

// Writes `bytes` into the FIFO at `path` from another thread, as a producer process would.
std::thread feedFifo(const QString& path, QByteArray bytes) {
    // Opening a FIFO for writing blocks until somebody opens it for reading, so it cannot be done
    // on the test's own thread. Path and bytes are captured by copy because the thread outlives
    // this call. The caller must join the returned thread, as destroying one that is still
    // joinable ends the program.
    return std::thread([path, bytes] {
        QFile fifo(path);
        if (fifo.open(QIODevice::WriteOnly)) {
            fifo.write(bytes);
        }
    });
}

TEST_F(StyleCommand, streamsAreReadOnceAndWrittenInto) {
    const QString fixtures = TAVELO_FIXTURES_DIR;
    // A palette PNG goes through Qt's decoder, which once opened the path a second time.
    const QByteArray palette = contentOf(fixtures + "/palette-damaged-after-image.png");
    const QString in = dir.filePath("in.fifo");
    const QString out = dir.filePath("out.fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(in).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(out).constData(), 0600), 0);

    // Both helper threads start before the command, because the call that runs it returns only
    // when the process has ended. By then the input must have been supplied and the output
    // drained.
    std::thread writer = feedFifo(in, palette);
    // Filled by the reader thread and looked at only after that thread has been joined.
    QByteArray written;
    std::thread reader([&] {
        QFile fifo(out);
        if (fifo.open(QIODevice::ReadOnly)) {
            written = fifo.readAll();
        }
    });
    const ProcessResult r = tavelo({in, "-o", out});
    // Both joins come before the first ASSERT below: a fatal check leaves the function, and
    // destroying a thread that is still joinable would terminate the whole test program.
    writer.join();
    reader.join();
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QImage::fromData(written).size(), QSize(69, 69));
    // The FIFO is still a FIFO, not a file put in its place.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(out).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    // Standard input to standard output.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    p.setProcessEnvironment(env);
    // Started directly because ProcessResult keeps standard output as a QString, and PNG bytes
    // would not survive the conversion to text.
    p.start(TAVELO_BINARY, {"style", "-", "-o", "-"});
    p.write(palette);
    // Lets the pending bytes go out and then ends the child's standard input. Without it a command
    // that reads to the end would wait for more until the timeout below.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QImage::fromData(p.readAllStandardOutput()).size(), QSize(69, 69));

    // A device is written into, never replaced; as root a rename would replace it.
    const ProcessResult toNull = tavelo({input, "-o", "/dev/null"});
    EXPECT_EQ(toNull.exitCode, 0) << toNull.err.toStdString();
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST_F(StyleCommand, aFifoNobodyWritesToIsGivenUp) {
    const QString in = dir.filePath("silent.fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(in).constData(), 0600), 0);
    // No thread feeds this FIFO, so the run ends only if the command stops waiting by itself; a
    // plain blocking open would hang here.
    const ProcessResult r = tavelo({in, "-o", output});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("nothing was written")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(output));
}

TEST_F(StyleCommand, damagedChunksAfterTheImageDataDoNotMatter) {
    // Grey and palette files take Qt's decoder; a chunk after the pixels that claims 2 GiB once
    // took it seconds and gigabytes to fail on.
    const QString fixtures = TAVELO_FIXTURES_DIR;
    for (const char* name : {"grey-damaged-after-image.png", "palette-damaged-after-image.png"}) {
        const ProcessResult r = tavelo({fixtures + "/" + name, "-o", output, "--json"});
        EXPECT_EQ(r.exitCode, 0) << name << ": " << r.err.toStdString();
        EXPECT_EQ(QImage(output).size(), QSize(69, 69)) << name;
    }
}

TEST_F(StyleCommand, controlCharactersOfFileNamesNeverReachTheTerminal) {
    // ESC ]0; up to BEL is the sequence that sets a terminal's title. No such file exists, so the
    // error message has to quote the name, which is how the characters could reach the terminal.
    const ProcessResult r = tavelo({dir.filePath("evil\x1b]0;owned\x07\n.png"), "-o", output});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.contains(QChar(0x1b)));
    // Control characters appear as \x and two hex digits, so the newline in the name becomes \x0a.
    EXPECT_TRUE(r.err.contains("evil\\x1b]0;owned\\x07\\x0a.png")) << r.err.toStdString();
    // The one newline left is the end of the message; the one in the file name no longer counts as
    // a line break.
    EXPECT_EQ(r.err.count('\n'), 1);
}

// A small light-theme window: the line with an address and the console line with a key are
// covered in the chosen colour from end to end, the other lines are left as they are.
std::vector<tavelo::test::SceneLine> saveWindowWithText(const QString& path) {
    using namespace tavelo::test;
    QImage shot(640, 200, QImage::Format_RGB32);
    shot.fill(Qt::white);
    // Receives the text and the box of each line written below, in the image's own pixels. The
    // tests take these boxes as the areas a redaction has to cover.
    std::vector<SceneLine> lines;
    scenes::Writer writer(shot, lines);
    const QColor ink(0x1D, 0x1D, 0x1F);
    // In the top-left corner, where a large corner radius cuts into the text.
    writer.write("ops@example.net", scenes::font("DejaVu Sans", 14), ink, 4, 16);
    writer.write("Signed in as dave.chen@example.com", scenes::font("DejaVu Sans", 15), ink, 40,
                 50);
    // Holds digits but neither an address nor a key, so a redaction that covers too much is
    // noticed as well.
    writer.write("Updated 2024-03-15 14:22", scenes::font("DejaVu Serif", 15), ink, 40, 95);
    writer.write("STRIPE_SECRET_KEY=sk_live_51HqLyjWDarjtT1zdp7dcXq",
                 scenes::font("DejaVu Sans Mono", 13), ink, 40, 140);
    shot.save(path);
    return lines;
}

TEST_F(StyleCommand, redactWritesTheImageWithSensitiveLinesCovered) {
    using tavelo::test::SceneLine;
    // Replaces the fixture's screenshot by one of 640 × 200, so the sizes and margins used in the
    // other tests do not apply here.
    const std::vector<SceneLine> lines = saveWindowWithText(input);
    ASSERT_EQ(lines.size(), 4u);

    // With margins and inset at zero the screenshot starts at (0, 0) of the output, and the line
    // boxes can be used there unchanged.
    const ProcessResult r =
        tavelo({input, "-o", output, "--padding", "0", "--vertical-padding", "0", "--inset-width",
                "0", "--redact", "--redaction-color", "#FF0000"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    // In this format pixel() reports full opacity, as qRgb does, so the two can be compared
    // directly.
    const QImage redacted = QImage(output).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(redacted.size(), QSize(640, 200));
    for (const SceneLine& line : lines) {
        int red = 0;
        // QRect's bottom() and right() are the last row and column inside the box, hence <= in
        // both loops.
        for (int y = line.box.top(); y <= line.box.bottom(); ++y) {
            for (int x = line.box.left(); x <= line.box.right(); ++x) {
                red += redacted.pixel(x, y) == qRgb(0xFF, 0, 0);
            }
        }
        // Either the whole box is red or not one pixel of it. The expectation comes from the same
        // isSensitiveText that the styling code offers, so this checks that lines are found and
        // covered, not which texts count as sensitive.
        EXPECT_EQ(red, tavelo::styling::isSensitiveText(line.text)
                           ? line.box.width() * line.box.height()
                           : 0)
            << line.text.toStdString();
    }
}

// The text is read from the screenshot, not from the styled canvas: whatever the style, every
// pixel of a sensitive line that shows in the output is the box's colour.
TEST_F(StyleCommand, redactCoversTheSameLinesUnderEveryStyle) {
    using tavelo::test::SceneLine;
    const std::vector<SceneLine> lines = saveWindowWithText(input);
    // Where the screenshot shows in each style: the same style over a plain magenta screenshot.
    QImage magenta(640, 200, QImage::Format_RGB32);
    // The mask works by colour: where the styled result is still pure magenta, the screenshot
    // shows there unmixed.
    magenta.fill(QColor(0xFF, 0, 0xFF));
    const QString maskInput = dir.filePath("magenta.png");
    ASSERT_TRUE(magenta.save(maskInput));
    const QString maskOutput = dir.filePath("mask.png");

    struct Style {
        QStringList options;
        // Left empty when the style itself can serve for the mask. The blurred style cannot: a
        // background blurred from a magenta screenshot would be magenta too and would count as
        // part of the screenshot.
        QStringList geometry;  // the same shape without the blurred background, for the mask
    };
    const std::vector<Style> styles{
        {{"--blur", "--blur-radius", "40", "--corner-radius", "70"}, {"--corner-radius", "70"}},
        {{"--corner-radius", "100", "--padding", "0", "--vertical-padding", "0"}, {}},
        {{"--mesh", "--inset", "--corner-radius", "30", "--watermark"}, {}},
    };
    for (const auto& [style, geometry] : styles) {
        SCOPED_TRACE(style.join(' ').toStdString());
        const ProcessResult r = tavelo(
            QStringList{input, "-o", output, "--redact", "--redaction-color", "#00FF00", "--json"} +
            style);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QJsonArray shot = QJsonDocument::fromJson(r.out.toUtf8())["screenshot"].toArray();
        // The line boxes are in screenshot pixels; adding this origin turns them into canvas
        // pixels of both the styled image and the mask.
        const QPoint origin(shot[0].toInt(), shot[1].toInt());
        ASSERT_EQ(tavelo(QStringList{maskInput, "-o", maskOutput} +
                         (geometry.isEmpty() ? style : geometry))
                      .exitCode,
                  0);
        const QImage styled = QImage(output).convertToFormat(QImage::Format_RGB32);
        const QImage mask = QImage(maskOutput).convertToFormat(QImage::Format_RGB32);
        for (const SceneLine& line : lines) {
            if (!tavelo::styling::isSensitiveText(line.text)) {
                continue;
            }
            int shown = 0;
            int covered = 0;
            for (int y = line.box.top(); y <= line.box.bottom(); ++y) {
                for (int x = line.box.left(); x <= line.box.right(); ++x) {
                    const QPoint p = origin + QPoint(x, y);
                    // Only unmixed pixels count. Those cut off by a rounded corner, or blended
                    // with the background along its edge, are left out because their colour cannot
                    // be the exact box colour either.
                    if (mask.pixel(p) == qRgb(0xFF, 0, 0xFF)) {
                        ++shown;
                        covered += styled.pixel(p) == qRgb(0, 0xFF, 0);
                    }
                }
            }
            // Without this check a line hidden completely would pass the next one as 0 == 0.
            EXPECT_GT(shown, 0) << line.text.toStdString();
            EXPECT_EQ(covered, shown) << line.text.toStdString();
        }
    }
}

// Boxes of the user's own, without text recognition: exactly the given pixels of the screenshot.
TEST_F(StyleCommand, redactBoxCoversTheGivenAreaOfTheScreenshot) {
    const ProcessResult r =
        tavelo({input, "-o", output, "--padding", "10", "--vertical-padding", "20", "--inset-width",
                "0", "--corner-radius", "0", "--redact-box", "5,6,30,20", "--redact-box",
                "690,340,50,50", "--redaction-color", "#0000FF"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage styled = QImage(output).convertToFormat(QImage::Format_RGB32);
    const QImage shot = QImage(input).convertToFormat(QImage::Format_RGB32);
    // Follows from the two paddings above, since the inset width is zero. The corner radius of
    // zero keeps the corner pixels comparable too.
    const QPoint origin(10, 20);
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            // The second box asks for 50 × 50 at (690, 340) but only 10 × 10 of it lies on the 700
            // × 350 screenshot, and it must be cut to that part.
            const bool boxed =
                QRect(5, 6, 30, 20).contains(x, y) || QRect(690, 340, 10, 10).contains(x, y);
            // Fatal on purpose: the first wrong pixel ends the test instead of up to 245,000
            // failures being printed.
            ASSERT_EQ(styled.pixel(origin + QPoint(x, y)),
                      boxed ? qRgb(0, 0, 0xFF) : shot.pixel(x, y))
                << x << "," << y;
        }
    }
}

TEST_F(StyleCommand, redactBoxRefusesAnythingButAnAreaOnTheScreenshot) {
    struct Case {
        const char* value;
        int exitCode;
        const char* errorPart;
    };
    // There are two kinds of refusal. Malformed values, an empty width or fractions are answered
    // with the expected form X,Y,W,H. Well-formed boxes without a pixel on the screenshot are
    // "outside": 800 lies beyond the width of 700, and −20 + 10 ends left of the edge. A box that
    // overlaps in part is cut instead, as the test before shows.
    for (const Case& c : {Case{"1,2,3", 1, "X,Y,W,H"}, Case{"1,2,0,5", 1, "X,Y,W,H"},
                          Case{"a,b,c,d", 1, "X,Y,W,H"}, Case{"1.5,2,3,4", 1, "X,Y,W,H"},
                          Case{"800,10,5,5", 1, "outside"}, Case{"-20,0,10,10", 1, "outside"}}) {
        SCOPED_TRACE(c.value);
        const ProcessResult r = tavelo({input, "-o", output, "--redact-box", c.value});
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.errorPart))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(output));
    }
}

// A crop styles only that part, 1:1, with margins that follow its size; redaction boxes stay in the
// whole screenshot's pixels and are cut to the part shown.
TEST_F(StyleCommand, cropStylesOnlyThatPartAndKeepsBoxesInScreenshotPixels) {
    const ProcessResult r = tavelo({input, "-o", output, "--inset-width", "0", "--corner-radius",
                                    "0", "--crop", "100,50,140,70", "--redact-box", "90,40,20,20",
                                    "--redaction-color", "#0000FF", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
    // Margins of a seventh of the crop's width and height.
    EXPECT_EQ(json["screenshot"].toArray(), QJsonArray({20, 10, 140, 70}));
    // 140 / 7 = 20 and 70 / 7 = 10, so the canvas is 140 + 2 × 20 by 70 + 2 × 10.
    EXPECT_EQ(json["canvas"].toArray(), QJsonArray({180, 90}));
    const QImage styled = QImage(output).convertToFormat(QImage::Format_RGB32);
    const QImage shot = QImage(input).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < 70; ++y) {
        for (int x = 0; x < 140; ++x) {
            // The box's part inside the crop: screenshot pixels 100…109 × 50…59.
            const bool boxed = x < 10 && y < 10;
            // Three coordinate systems meet here: (x, y) in the crop is (20 + x, 10 + y) on the
            // canvas and (100 + x, 50 + y) in the whole screenshot. The box covers columns 90 to
            // 109 and rows 40 to 59 of the screenshot, which leaves the crop's first ten columns
            // and rows.
            ASSERT_EQ(styled.pixel(20 + x, 10 + y),
                      boxed ? qRgb(0, 0, 0xFF) : shot.pixel(100 + x, 50 + y))
                << x << "," << y;
        }
    }
}

TEST_F(StyleCommand, cropRefusesAnythingButAnAreaOnTheScreenshot) {
    // The two "outside" values only just miss the screenshot: column 700 follows the last one,
    // 699, and a height of 10 from −10 ends at row −1.
    for (const auto& [value, errorPart] :
         {std::pair{"1,2,3", "X,Y,W,H"}, std::pair{"0,0,0,5", "X,Y,W,H"},
          std::pair{"1.5,2,3,4", "X,Y,W,H"}, std::pair{"700,0,5,5", "outside"},
          std::pair{"0,-10,5,10", "outside"}}) {
        SCOPED_TRACE(value);
        const ProcessResult r = tavelo({input, "-o", output, "--crop", value});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(errorPart))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(output));
    }
}

// Without its language data the recogniser cannot start; writing the image unredacted would
// pass off a leak as success.
TEST_F(StyleCommand, redactFailsWhenTextRecognitionCannotStart) {
    saveWindowWithText(input);
    QTemporaryDir empty;
    // Tesseract looks for its language files in the folder this variable names, and the child
    // inherits it, so it finds an empty one.
    qputenv("TESSDATA_PREFIX", empty.path().toUtf8());
    const ProcessResult r = tavelo({input, "-o", output, "--redact"});
    // Removed before the checks, so that later tests can recognise text again whatever the result
    // is here.
    qunsetenv("TESSDATA_PREFIX");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "tavelo: cannot redact: text recognition failed\n");
    EXPECT_FALSE(QFile::exists(output));
}

// A document (as the editor saves it, alone or inside a project) renders what the editor's own
// model renders: the same style and the same marks.
TEST_F(StyleCommand, documentRendersWhatTheEditorShows) {
    using tavelo::styling::Annotation;
    tavelo::styling::PreviewViewModel model{QImage(input)};
    model.setGradientAngle(12.5);
    model.setCornerRadius(30);
    Annotation arrow;
    arrow.start = {40, 300};
    arrow.end = {400, 80};
    arrow.width = 6;
    Annotation step;
    step.kind = Annotation::Kind::step;
    step.start = {500, 200};
    step.number = 4;
    Annotation text;
    text.kind = Annotation::Kind::text;
    text.start = {100, 40};
    text.text = "Here";
    text.pill = true;
    Annotation pixels;
    pixels.kind = Annotation::Kind::pixelate;
    pixels.start = {300, 150};
    pixels.end = {420, 260};
    model.setAnnotations({arrow, step, text, pixels});
    // The expected image and the document must describe the same state of the model, so nothing
    // may be changed on it between this line and the next.
    const QImage expected = model.styledImage().convertToFormat(QImage::Format_ARGB32);
    const QJsonObject document = tavelo::styling::StyleDocument::write(model);

    const QString json = dir.filePath("look.json");
    QFile file(json);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(document).toJson());
    // QFile buffers its writes; closing makes sure the child process reads the complete document.
    file.close();
    const QString project = dir.filePath("look.tavelo");
    // The project's own screenshot is not what is styled: INPUT is.
    ASSERT_EQ(
        tavelo::styling::ProjectFile::save(project, tavelo::test::screenshotLike(20, 20), document),
        std::nullopt);
    for (const QString& path : {json, project}) {
        SCOPED_TRACE(path.toStdString());
        // Without this the project's turn could be judged by the picture that the JSON document
        // left behind.
        QFile::remove(output);
        const ProcessResult r = tavelo({input, "-o", output, "--document", path});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QImage styled = QImage(output).convertToFormat(QImage::Format_ARGB32);
        // One step per channel is allowed for rounding. Styling the project's own 20 × 20
        // screenshot by mistake would fail here, as its picture is different.
        EXPECT_LE(tavelo::test::maxChannelDifference(styled, expected), 1);
    }
    // Options after the document refine it.
    const ProcessResult r = tavelo({input, "-o", output, "--document", json, "--padding", "0"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // --padding 0 replaces the document's side margins and leaves the inset width of 24 on each
    // side: 700 + 48 = 748. The vertical margin has its own option, so only the width is compared.
    EXPECT_EQ(QImage(output).width(), 700 + 2 * 24);
}

TEST_F(StyleCommand, aBadDocumentFailsWithOneLineAndWritesNothing) {
    const struct {
        const char* name;
        QByteArray content;
        const char* errorPart;
    } cases[] = {
        {"not JSON", "{\"format\": \"tavelo\", ", "not valid JSON"},
        {"a newer version", R"({"format": "tavelo", "version": 7})", "version 7"},
        {"a bad value", R"({"format": "tavelo", "version": 1, "style": {"padding": "x"}})",
         "style.padding"},
        {"a bad annotation",
         R"({"format": "tavelo", "version": 1, "annotations": [{"kind": "arrow", "end": 4}]})",
         "annotation 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("bad.json");
        QFile file(path);
        // The same file serves each case in turn; truncating it keeps the tail of a longer earlier
        // document from staying behind.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        const ProcessResult r = tavelo({input, "-o", output, "--document", path});
        EXPECT_EQ(r.exitCode, 1);
        // The message says where the trouble is: a dotted path such as style.padding for a value,
        // or the position for an annotation, counted from 1, so the first entry of the array is
        // "annotation 1".
        EXPECT_TRUE(r.err.contains(c.errorPart)) << r.err.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(output));
    }
    // Stands apart from the table because the loop writes its document before each run, while this
    // case needs a file that does not exist.
    const ProcessResult missing =
        tavelo({input, "-o", output, "--document", dir.filePath("none.json")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(QFile::exists(output));
}

// A plain TEST, as printing the help needs neither a screenshot nor a folder.
TEST(StyleCommandHelp, listsEveryOption) {
    const ProcessResult r = tavelo({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* option : {"--padding",        "--vertical-padding",
                               "--inset-width",    "--corner-radius",
                               "--shadow-blur",    "--shadow-offset",
                               "--start",          "--end",
                               "--angle",          "--mesh",
                               "--mesh-colors",    "--preset",
                               "--blur",           "--blur-radius",
                               "--inset",          "--inset-color",
                               "--watermark",      "--json",
                               "--redact",         "--redaction-color",
                               "--overwrite",      "--background-color",
                               "--crop",           "--background-image",
                               "--background-fit", "--background-blur",
                               "--transparent",    "--noise",
                               "--aspect",         "--size",
                               "--align",          "--offset",
                               "--document"}) {
        // The space after the name keeps a longer option from standing in for a shorter one:
        // "--inset-width" does not contain "--inset ", nor does "--blur-radius" contain "--blur ".
        EXPECT_TRUE(r.out.contains(QString(option) + " ")) << option;
    }
}

}  // namespace
