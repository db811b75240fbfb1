/*
 * Drives a capture from its trigger to its result with fakes for the tool, the screen reader, the
 * sound and the clipboard. The picture comes either from a reader in process or from a file the
 * tool writes into the working directory; it then goes to the editor signal, to the clipboard or
 * through a text reader. Parts of this run on worker threads, so a test starts a capture, lets the
 * event loop run until captureEnded, and only then looks at what the fakes recorded. Only one
 * capture runs at a time, and a failure is reported through a log line, a signal and failure().
 */
#include "intake/ScreenshotCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/capture/ScreenCaptureTool.h"
#include "platform/capture/ScreenReader.h"
#include "platform/clipboard/ClipboardWriter.h"
#include "platform/files/SettingsStore.h"
#include "platform/notify/CaptureSound.h"
#include "support/LogCapture.h"

namespace tavelo::intake {
namespace {

using Region = platform::ScreenCaptureTool::Region;

// Stands in for the capture tool: writes a PNG, nothing (Escape, no tool) or a broken file.
class FakeTool : public platform::ScreenCaptureTool {
public:
    enum class Writes { image, nothing, garbage };

    // May run away from the test's thread, so its records are to be read once captureEnded has
    // arrived.
    void capture(Region region, const QString& outputPath) override {
        regions.push_back(region);
        paths.push_back(outputPath);
        // Looked up before anything is written, and it stays true once set; a test that wants a
        // fresh answer has to reset it.
        foundOldFile = foundOldFile || QFileInfo::exists(outputPath);
        if (writes == Writes::image) {
            // The size is the tool's mark: tests compare it to tell that a picture came from here.
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            image.save(outputPath, "PNG");
        } else if (writes == Writes::garbage) {
            QFile file(outputPath);
            file.open(QIODevice::WriteOnly);
            // The first eight bytes are the genuine PNG signature, so the file exists and looks
            // like a PNG, but decoding it fails.
            file.write("\x89PNG\r\n\x1a\n truncated");
        }
    }
    QString name() const override { return QStringLiteral("fake"); }

    Writes writes = Writes::image;
    QSize size{48, 32};
    std::vector<Region> regions;
    QStringList paths;
    bool foundOldFile = false;
};

// Stands in for reading the screen in process: a picture, or nothing (as when the server's
// format is unknown or grim is refused).
class FakeReader : public platform::ScreenReader {
public:
    QImage readPrimaryScreen() override {
        // Counted even when the image is null, so a test can tell a reader that failed from one
        // that was never asked.
        ++reads;
        return image;
    }
    std::vector<platform::ScreenPixels> readScreens() override {
        ++reads;
        return screens;
    }
    QString name() const override { return QStringLiteral("fake"); }

    // A default QImage is null, which is how this fake reports that nothing could be read.
    QImage image;
    std::vector<platform::ScreenPixels> screens;
    int reads = 0;
};

class FakeSound : public platform::CaptureSound {
public:
    void play() override { ++plays; }
    int plays = 0;
};

class FakeClipboard : public platform::ClipboardWriter {
public:
    bool writeText(const QString& text) override {
        // Recorded whether or not the write is accepted, so a refused attempt is visible too.
        texts << text;
        return accepts;
    }
    bool writeImage(const QImage& image) override {
        images.push_back(image);
        return accepts;
    }
    bool accepts = true;
    std::vector<QImage> images;
    QStringList texts;
};

class ScreenshotCaptureTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        // The path in workDir was worked out when the fixture was built, but the directory itself
        // exists only from here on.
        ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("work")));
        // Connected to the fixture's own capture object only; a test that builds another one has
        // to connect it itself.
        QObject::connect(&capture, &ScreenshotCapture::imageCaptured,
                         [this](const QImage& image) { opened.push_back(image); });
        QObject::connect(&capture, &ScreenshotCapture::nothingCaptured,
                         [this](const QString& reason) { reasons << reason; });
    }

    // Starts a capture and lets the event loop run until it is over: the file loads on a
    // worker thread.
    static void run(ScreenshotCapture& target, const std::function<void()>& start) {
        // The spy has to exist before start(), because a request that is refused can end inside
        // that call. In that case wait() must be skipped: it waits for a further signal and would
        // sit out its ten seconds.
        QSignalSpy ended(&target, &ScreenshotCapture::captureEnded);
        start();
        if (ended.isEmpty()) {
            ASSERT_TRUE(ended.wait(10000));
        }
    }

    QString outputPath(const QString& name) const { return workDir + QLatin1Char('/') + name; }

    // Nothing reached the user: no editor, no sound, no clipboard, no log line.
    void expectNothingHappened() {
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(sound.plays, 0);
        EXPECT_TRUE(clipboard.images.empty());
        EXPECT_TRUE(logs.lines().isEmpty()) << logs.lines().join('\n').toStdString();
    }

    // No picture was delivered, and the user was told so in one line (and the signal the tray
    // turns into a notification), unless they cancelled a pick themselves.
    void expectNothingButTold(bool told) {
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(sound.plays, 0);
        EXPECT_TRUE(clipboard.images.empty());
        if (!told) {
            EXPECT_TRUE(logs.lines().isEmpty()) << logs.lines().join('\n').toStdString();
            EXPECT_TRUE(reasons.isEmpty());
            return;
        }
        ASSERT_EQ(logs.lines().size(), 1) << logs.lines().join('\n').toStdString();
        EXPECT_TRUE(logs.lines().front().startsWith(QStringLiteral("❌ No screenshot taken: ")))
            << logs.lines().front().toStdString();
        EXPECT_EQ(reasons.size(), 1);
    }

    // Members are built from top to bottom and the order carries weight: the application comes
    // before objects that need its event loop, root before the paths made from it, and the
    // settings and fakes before the capture object that is handed them. The array of five holds
    // "test" and its terminating NUL.
    int argc = 1;
    char name[5] = "test";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    QTemporaryDir root;
    QString workDir = root.filePath(QStringLiteral("work"));
    platform::SettingsStore settings{root.filePath(QStringLiteral("settings.ini"))};
    FakeTool tool;
    FakeSound sound;
    FakeClipboard clipboard;
    test::LogCapture logs;
    ScreenshotCapture capture{settings, tool, sound, clipboard, workDir};
    std::vector<QImage> opened;
    QStringList reasons;
};

// opensEditor chooses between the two ways out: true means the picture arrives by imageCaptured,
// false means it goes to the clipboard.
struct ModeCase {
    CaptureMode mode;
    QString fileName;
    Region region;
    bool opensEditor;
};

// The three modes that deliver a picture. Each has a file name of its own, so one mode's capture
// does not disturb the file of another.
const ModeCase kModes[] = {
    {CaptureMode::editScreen, QStringLiteral("hotkey_screenshot.png"), Region::primaryScreen, true},
    {CaptureMode::clipboard, QStringLiteral("hotkey_clipboard_screenshot.png"),
     Region::primaryScreen, false},
    {CaptureMode::selectArea, QStringLiteral("hotkey_select_area_screenshot.png"),
     Region::interactiveArea, true},
};

TEST_F(ScreenshotCaptureTest, EachModeCapturesIntoItsFileAndHandsTheImageOn) {
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.fileName.toStdString());
        opened.clear();
        clipboard.images.clear();
        run(capture, [&] { capture.capture(c.mode, ScreenshotCapture::Trigger::hotkey); });

        ASSERT_EQ(tool.paths.size(), tool.regions.size());
        EXPECT_EQ(tool.paths.back(), outputPath(c.fileName));
        EXPECT_EQ(tool.regions.back(), c.region);
        // Looks at the way out this mode should use; the check on the other one afterwards catches
        // a picture delivered twice.
        const std::vector<QImage>& received = c.opensEditor ? opened : clipboard.images;
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received.front().size(), tool.size);
        EXPECT_TRUE((c.opensEditor ? clipboard.images : opened).empty());
        // The file stays until the next capture of the same mode.
        EXPECT_TRUE(QFileInfo::exists(outputPath(c.fileName)));
    }
}

TEST_F(ScreenshotCaptureTest, TextFromAnAreaIsReadAndCopiedAsText) {
    // An empty list means that reading worked and found nothing, an absent one that reading
    // failed. Both leave the clipboard alone and differ in the log line. Lines that were found are
    // joined by a newline into a single text.
    struct Case {
        const char* name;
        std::optional<QStringList> read;  // absent: recognition failed
        QStringList copied;
        const char* logPart;
    };
    const Case cases[] = {
        {"lines",
         QStringList{"Invoice 2291", "Due 2025-01-31"},
         {"Invoice 2291\nDue 2025-01-31"},
         "✅ Text of the area copied"},
        {"noText", QStringList{}, {}, "No text found"},
        {"failed", std::nullopt, {}, "Could not read the text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clipboard.texts.clear();
        logs.clear();
        std::vector<QSize> asked;
        // The reader refers to locals of this loop pass, which is sound because run() returns only
        // after the capture has ended, and the next pass installs a new reader.
        capture.setTextReader([&](const QImage& image) {
            asked.push_back(image.size());
            return c.read;
        });
        run(capture,
            [&] { capture.capture(CaptureMode::textFromArea, ScreenshotCapture::Trigger::menu); });
        EXPECT_EQ(tool.regions.back(), Region::interactiveArea);
        EXPECT_EQ(tool.paths.back(), outputPath(QStringLiteral("hotkey_text_area_screenshot.png")));
        // A single entry of the tool's size: the reader was called once, with the whole picture.
        EXPECT_EQ(asked, std::vector<QSize>{tool.size});
        EXPECT_EQ(clipboard.texts, c.copied);
        EXPECT_TRUE(clipboard.images.empty());
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(sound.plays, 0);
        ASSERT_EQ(logs.lines().size(), 1);
        EXPECT_TRUE(logs.lines()[0].contains(QString::fromUtf8(c.logPart)))
            << logs.lines()[0].toStdString();
    }
    // Escape in the selection: nothing is read.
    tool.writes = FakeTool::Writes::nothing;
    // Would turn true if the reader were called although the tool wrote no file.
    bool read = false;
    capture.setTextReader([&](const QImage&) {
        read = true;
        return std::optional<QStringList>(QStringList{"x"});
    });
    run(capture,
        [&] { capture.capture(CaptureMode::textFromArea, ScreenshotCapture::Trigger::menu); });
    EXPECT_FALSE(read);
}

TEST_F(ScreenshotCaptureTest, TheProgramKeepsAnsweringWhileTheTextIsRead) {
    // A whole screen takes seconds to read; this reader takes until the test lets it go.
    QSemaphore started;
    QSemaphore letGo;
    capture.setTextReader([&](const QImage&) {
        started.release();
        // The timeout of five seconds keeps a failing test from blocking the worker for good.
        letGo.tryAcquire(1, 5000);
        return std::optional<QStringList>(QStringList{"Read at last"});
    });
    QSignalSpy ended(&capture, &ScreenshotCapture::captureEnded);
    capture.capture(CaptureMode::textFromArea, ScreenshotCapture::Trigger::menu);
    // qWaitFor handles events between its tries, which the capture needs to get from the tool's
    // file to the reader.
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.tryAcquire(); }, 10000));

    bool timerFired = false;
    // A timer of zero fires on the next pass of the event loop, so it proves that the loop is free
    // while the reader is still blocked.
    QTimer::singleShot(0, [&] { timerFired = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(timerFired) << "the event loop stood still while the text was read";
    EXPECT_TRUE(ended.isEmpty()) << "the capture ended before its text was copied";
    EXPECT_TRUE(capture.selecting()) << "another capture could start meanwhile";
    EXPECT_TRUE(clipboard.texts.isEmpty());

    letGo.release();
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(clipboard.texts, QStringList{"Read at last"});
    EXPECT_FALSE(capture.selecting());
}

TEST_F(ScreenshotCaptureTest, SoundFollowsTheSettingAndNeverPlaysForAreas) {
    // Every picture mode meets each state of the setting. The area rows expect silence even when
    // the setting is true, so the mode outweighs the setting.
    struct Case {
        CaptureMode mode;
        std::optional<bool> setting;  // absent: the default, which is on
        bool plays;
    };
    const Case cases[] = {
        {CaptureMode::editScreen, std::nullopt, true},
        {CaptureMode::editScreen, true, true},
        {CaptureMode::editScreen, false, false},
        {CaptureMode::clipboard, std::nullopt, true},
        {CaptureMode::clipboard, true, true},
        {CaptureMode::clipboard, false, false},
        {CaptureMode::selectArea, std::nullopt, false},
        {CaptureMode::selectArea, true, false},
        {CaptureMode::selectArea, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << int(c.mode) << " setting "
                     << (c.setting ? (*c.setting ? "true" : "false") : "absent"));
        if (c.setting) {
            settings.setBool(QStringLiteral("playSoundOnScreenshot"), *c.setting);
        } else {
            // The store is shared by all rows, so the value of the row before must be removed;
            // writing true instead would leave the default untested.
            settings.remove(QStringLiteral("playSoundOnScreenshot"));
        }
        sound.plays = 0;
        run(capture, [&] { capture.capture(c.mode, ScreenshotCapture::Trigger::menu); });
        EXPECT_EQ(sound.plays, c.plays ? 1 : 0);
    }
}

TEST_F(ScreenshotCaptureTest, AFileLeftByAnEarlierCaptureNeverOpens) {
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.fileName.toStdString());
        // A real earlier capture of the same mode left its file...
        tool.writes = FakeTool::Writes::image;
        // Uses a real run and not a file planted by hand, so the leftover lies exactly where the
        // next capture of this mode will write.
        run(capture, [&] { capture.capture(c.mode, ScreenshotCapture::Trigger::hotkey); });
        ASSERT_TRUE(QFileInfo::exists(outputPath(c.fileName)));
        opened.clear();
        clipboard.images.clear();
        sound.plays = 0;
        logs.clear();
        // The flag is sticky, so it is cleared between the capture that leaves a file and the one
        // that must not find it.
        tool.foundOldFile = false;

        reasons.clear();

        // ...then the user presses Escape, or the tool fails: the old file must not come back.
        // Where there was nothing to cancel (no pick), the failure is said.
        tool.writes = FakeTool::Writes::nothing;
        run(capture, [&] { capture.capture(c.mode, ScreenshotCapture::Trigger::hotkey); });
        EXPECT_FALSE(tool.foundOldFile) << "the tool started with the old file still there";
        // A tool that writes nothing during an area pick counts as the user cancelling, so silence
        // is right. For a whole screen there is nothing to cancel, so the same outcome has to be
        // reported.
        expectNothingButTold(c.region == Region::primaryScreen);
    }
}

TEST_F(ScreenshotCaptureTest, AnUnreadableFileOpensNothing) {
    tool.writes = FakeTool::Writes::garbage;
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.fileName.toStdString());
        // The helper expects exactly one line and one reason, so both lists start empty for every
        // mode.
        logs.clear();
        reasons.clear();
        run(capture, [&] { capture.capture(c.mode, ScreenshotCapture::Trigger::menu); });
        // Told for the area mode as well: a file was written, so this is a failure and not a
        // cancelled pick.
        expectNothingButTold(true);
    }
}

TEST_F(ScreenshotCaptureTest, AnOutputPathThatCannotBeClearedIsNotCapturedInto) {
    // Something that is not a file of ours sits where the output goes and cannot be removed.
    const QString path = outputPath(QStringLiteral("hotkey_screenshot.png"));
    // Makes the output path itself a directory with another one inside, which cannot be removed
    // the way a plain file can.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
    run(capture, [&] { capture.captureScreenshotAndEdit(); });
    // The tool is not even started, since anything found at that path afterwards could not be
    // taken for a new picture.
    EXPECT_TRUE(tool.paths.isEmpty());
    expectNothingButTold(true);
}

TEST_F(ScreenshotCaptureTest, ClipboardCaptureLogsOneLinePerTriggerAndResult) {
    // The failure line names the trigger for the menu and the command but not for the hot key, so
    // the wording cannot be put together the same way for all three.
    struct Case {
        ScreenshotCapture::Trigger trigger;
        bool accepted;
        QString line;
    };
    const Case cases[] = {
        {ScreenshotCapture::Trigger::hotkey, true,
         QStringLiteral("✅ Screenshot copied to clipboard via hotkey")},
        {ScreenshotCapture::Trigger::hotkey, false,
         QStringLiteral("❌ Failed to write screenshot to clipboard")},
        {ScreenshotCapture::Trigger::menu, true,
         QStringLiteral("✅ Screenshot copied to clipboard via menu")},
        {ScreenshotCapture::Trigger::menu, false,
         QStringLiteral("❌ Failed to write screenshot to clipboard via menu")},
        {ScreenshotCapture::Trigger::command, true,
         QStringLiteral("✅ Screenshot copied to clipboard via command")},
        {ScreenshotCapture::Trigger::command, false,
         QStringLiteral("❌ Failed to write screenshot to clipboard via command")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        logs.clear();
        clipboard.accepts = c.accepted;
        run(capture, [&] { capture.captureScreenshotToClipboard(c.trigger); });
        // The whole list is compared, so an additional line fails the test as surely as a wrong
        // one.
        EXPECT_EQ(logs.lines(), QStringList{c.line});
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(ScreenshotCaptureTest, TheSoundSettingIsReadAtEveryCapture) {
    run(capture, [&] { capture.captureScreenshotAndEdit(); });
    // The counter is not reset in this test: it goes to 1, stays at 1 while the setting is off,
    // and reaches 2 once it is on again, all with the same capture object.
    EXPECT_EQ(sound.plays, 1);
    settings.setBool(QStringLiteral("playSoundOnScreenshot"), false);
    run(capture, [&] { capture.captureScreenshotAndEdit(); });
    EXPECT_EQ(sound.plays, 1);
    settings.setBool(QStringLiteral("playSoundOnScreenshot"), true);
    run(capture, [&] { capture.captureScreenshotAndEdit(); });
    EXPECT_EQ(sound.plays, 2);
}

TEST_F(ScreenshotCaptureTest, AScreenReadInProcessSkipsTheToolAndItsFile) {
    // Passed by pointer, so it has to live until the last capture of this test is over.
    FakeReader reader;
    // 64 by 36 differs from the tool's 48 by 32, so the two sources cannot be mistaken for each
    // other.
    reader.image = QImage(64, 36, QImage::Format_RGB32);
    reader.image.fill(Qt::darkMagenta);
    capture.setScreenReader(&reader);
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.fileName.toStdString());
        opened.clear();
        clipboard.images.clear();
        sound.plays = 0;
        tool.paths.clear();
        run(capture, [&] { capture.capture(c.mode, ScreenshotCapture::Trigger::hotkey); });
        if (c.region == Region::interactiveArea) {
            // Without a display our own selector cannot cover the screens: the tool picks.
            EXPECT_EQ(tool.paths, QStringList{outputPath(c.fileName)});
            continue;
        }
        EXPECT_TRUE(tool.paths.isEmpty());
        // No file at all: the picture went straight from memory to its destination.
        EXPECT_FALSE(QFileInfo::exists(outputPath(c.fileName)));
        const std::vector<QImage>& received = c.opensEditor ? opened : clipboard.images;
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received.front(), reader.image);
        EXPECT_EQ(sound.plays, 1);
    }
}

TEST_F(ScreenshotCaptureTest, AReaderThatFailsFallsBackToTheTool) {
    FakeReader reader;  // reads nothing
    capture.setScreenReader(&reader);
    run(capture, [&] { capture.captureScreenshotAndEdit(); });
    // Tried once and then given up; the tool's size on the picture below shows where it came from.
    EXPECT_EQ(reader.reads, 1);
    EXPECT_EQ(tool.paths, QStringList{outputPath(QStringLiteral("hotkey_screenshot.png"))});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front().size(), tool.size);
}

TEST_F(ScreenshotCaptureTest, TheProgramKeepsAnsweringWhileTheToolWaitsForTheUser) {
    // A tool whose user takes their time: it returns once the test lets it.
    class WaitingTool : public FakeTool {
    public:
        void capture(Region region, const QString& outputPath) override {
            userDone.acquire();
            FakeTool::capture(region, outputPath);
        }
        QSemaphore userDone;
    } waiting;
    // Declared after the waiting tool it uses, so it is destroyed first. It needs its own
    // connections because those of the fixture belong to the other capture object.
    ScreenshotCapture slow(settings, waiting, sound, clipboard, workDir);
    QObject::connect(&slow, &ScreenshotCapture::imageCaptured,
                     [this](const QImage& image) { opened.push_back(image); });
    int ended = 0;
    QObject::connect(&slow, &ScreenshotCapture::captureEnded, [&] { ++ended; });

    slow.capture(CaptureMode::selectArea, ScreenshotCapture::Trigger::hotkey);
    EXPECT_TRUE(slow.selecting());
    bool timerFired = false;
    QTimer::singleShot(0, [&] { timerFired = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(timerFired) << "the event loop stood still";
    // Captures never overlap: one asked for meanwhile is dropped (and ends at once).
    slow.capture(CaptureMode::editScreen, ScreenshotCapture::Trigger::hotkey);
    EXPECT_TRUE(opened.empty());
    // This one ending belongs to the request that was dropped; the selection is still waiting for
    // its user.
    EXPECT_EQ(ended, 1);

    // run() creates its spy only now, so the earlier ending is not counted and it waits for that
    // of the selection.
    run(slow, [&] { waiting.userDone.release(); });
    EXPECT_EQ(ended, 2);
    ASSERT_EQ(opened.size(), 1u);
    // One entry only: the dropped request never reached the tool.
    EXPECT_EQ(waiting.regions, std::vector<Region>{Region::interactiveArea});
}

TEST_F(ScreenshotCaptureTest, WithoutAWorkingDirectoryNothingRuns) {
    ScreenshotCapture homeless(settings, tool, sound, clipboard, QString());
    // captureEnded has to come even though nothing runs, or run() would time out and fail.
    run(homeless,
        [&] { homeless.captureScreenshotToClipboard(ScreenshotCapture::Trigger::hotkey); });
    EXPECT_TRUE(tool.paths.isEmpty());
    expectNothingHappened();
}

// A picture whose every pixel tells where it lies, so a region taken off by one shows.
QImage numberedScreen(int width, int height, int screen) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The pixel at (3, 4) of screen 1 becomes red 3, green 4, blue 100. A colour channel
            // holds 8 bits, so this stays unique only while width and height are at most 256.
            image.setPixel(x, y, qRgb(x, y, screen * 100));
        }
    }
    return image;
}

// One request and its expected outcome: either a screen and the part of it that is delivered, or,
// with screen left at -1, a piece of the failure text.
struct RequestCase {
    const char* name;
    CaptureRequest request;
    bool withReader;
    int screen = -1;           // the screen the picture comes from; -1 when none is delivered
    QRect taken;               // the part of that screen
    const char* failure = "";  // what failure() says otherwise
};

class CaptureRequests : public ScreenshotCaptureTest,
                        public testing::WithParamInterface<RequestCase> {};

TEST_P(CaptureRequests, takeTheRegionOfTheScreenAskedFor) {
    const RequestCase& c = GetParam();
    FakeReader reader;
    const std::vector<QImage> pictures{numberedScreen(64, 36, 0), numberedScreen(40, 30, 1)};
    reader.image = pictures[0];
    // Screen B starts at x = 64, to the right of A, but regions count from the corner of their own
    // screen: QRect(1, 2, 5, 6) on screen 1 is compared with that same rectangle of B's picture,
    // without adding 64.
    reader.screens = {{{QStringLiteral("A"), QRect(0, 0, 64, 36), 1, true}, pictures[0]},
                      {{QStringLiteral("B"), QRect(64, 0, 40, 30), 1, false}, pictures[1]}};
    if (c.withReader) {
        capture.setScreenReader(&reader);
    }
    // Gives the tool's picture the size of the first screen, so a region means the same with and
    // without a reader.
    tool.size = QSize(64, 36);
    run(capture, [&] { capture.capture(c.request, ScreenshotCapture::Trigger::hotkey); });

    // Both ways out are put together, so a single check covers editor and clipboard modes and
    // would notice a picture sent to both.
    std::vector<QImage> received = opened;
    received.insert(received.end(), clipboard.images.begin(), clipboard.images.end());
    if (c.screen < 0) {
        EXPECT_TRUE(received.empty());
        EXPECT_TRUE(capture.failure().contains(QString::fromUtf8(c.failure)))
            << capture.failure().toStdString();
        EXPECT_FALSE(capture.failure().isEmpty());
        return;
    }
    EXPECT_TRUE(capture.failure().isEmpty()) << capture.failure().toStdString();
    ASSERT_EQ(received.size(), 1u);
    if (c.withReader) {
        EXPECT_TRUE(tool.paths.isEmpty());
        // Compares every pixel. As each one encodes its position and screen, a region shifted by
        // one or taken from the wrong screen fails.
        EXPECT_EQ(received.front(), pictures[std::size_t(c.screen)].copy(c.taken));
    } else {
        // The tool's picture is one colour: its size tells what was cut out.
        EXPECT_EQ(received.front().size(), c.taken.size());
        EXPECT_EQ(tool.regions, std::vector<Region>{Region::primaryScreen});
    }
}

// Screens count from 0, so with two of them number 2 is the first that does not exist. QRect(60,
// 30, 10, 10) reaches x = 69 and y = 39 on a screen that ends at 63 and 35; it overlaps the
// corner, yet it is refused and not trimmed. The names become part of the test names, so they have
// to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureRequests,
    testing::Values(RequestCase{"regionOfThePrimaryScreen",
                                {CaptureMode::editScreen, QRect(3, 4, 10, 5), std::nullopt},
                                true,
                                0,
                                QRect(3, 4, 10, 5)},
                    RequestCase{"regionOfTheSecondScreen",
                                {CaptureMode::editScreen, QRect(1, 2, 5, 6), 1},
                                true,
                                1,
                                QRect(1, 2, 5, 6)},
                    RequestCase{"wholeSecondScreenToTheClipboard",
                                {CaptureMode::clipboard, std::nullopt, 1},
                                true,
                                1,
                                QRect(0, 0, 40, 30)},
                    RequestCase{"aRegionTakesThePlaceOfPicking",
                                {CaptureMode::selectArea, QRect(0, 0, 8, 8), std::nullopt},
                                true,
                                0,
                                QRect(0, 0, 8, 8)},
                    RequestCase{"aRegionOffTheScreenFails",
                                {CaptureMode::editScreen, QRect(60, 30, 10, 10), std::nullopt},
                                true,
                                -1,
                                {},
                                "does not lie on the 64 × 36 screen"},
                    RequestCase{"aScreenThatIsNotThereFails",
                                {CaptureMode::editScreen, std::nullopt, 2},
                                true,
                                -1,
                                {},
                                "no screen 2"},
                    RequestCase{"theToolsPictureIsCutToTheRegion",
                                {CaptureMode::editScreen, QRect(2, 2, 6, 7), std::nullopt},
                                false,
                                0,
                                QRect(2, 2, 6, 7)},
                    RequestCase{"theToolTakesThePrimaryScreenOnly",
                                {CaptureMode::editScreen, std::nullopt, 1},
                                false,
                                -1,
                                {},
                                "primary screen only"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavelo::intake
