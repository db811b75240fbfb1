/*
 * Exercises the ways a finished image leaves the editor: saving to a folder, Save As, copying, and
 * writing a hand-off file, along with the names those files get. The fixture replaces the host,
 * clipboard, notifier, clock, timer and text reading with doubles, so a test decides when time
 * passes, when a card fades and when a reading ends. File writing stays real: a save starts on the
 * calling thread, is written by a worker and is reported through the event loop. Tests must
 * therefore wait with finishSaving before they look at files, log lines or notifications. Exports
 * asked for while the redaction is still reading are held back until the test completes the held
 * request.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <limits>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "editor/export/ExportActions.h"
#include "editor/export/ExportFileName.h"
#include "imageio/ImageFile.h"
#include "styling/model/StyleModel.h"
#include "styling/redaction/ScreenshotRedaction.h"
#include "styling/render/CanvasGeometry.h"
#include "support/EditorDoubles.h"
#include "support/LogCapture.h"

namespace {

using tavelo::editor::ExportActions;
using tavelo::editor::ExportFileName;
using tavelo::test::LogCapture;

// QApplication keeps a reference to argc and uses argv for as long as it lives, so both have
// static storage.
int argc = 1;
char arg0[] = "ExportActionsTest";
char* argv[] = {arg0};

// One flat colour that is far from black, so a black pixel found later can only come from a
// redaction box; 64 × 40 also tells the bare screenshot from the larger styled canvas.
QImage screenshot() {
    QImage image(64, 40, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    return image;
}

// Several passes deliver queued calls and also the calls those queue in turn. It does not wait for
// the worker thread; that is what finishSaving is for.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
}

// Saves are written on a worker thread: waits until the last one is written and reported.
void finishSaving(const ExportActions& exports) {
    // Waiting has to keep the event loop running, because the worker's result is reported through
    // it. A timeout here ends just this helper: the failure is recorded and the calling test
    // carries on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !exports.isSaving(); }, 30000));
}

// Names say the local date and time to the second; a second export within the same second
// gets a number instead of replacing the first.
TEST(ExportFileNameTest, NamesCarryTheDateAndTimeAndNeverReplaceAFile) {
    // Kept so that the end of the test can tell an unset TZ (null) from one set to an empty value.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "UTC");
    // The C library caches the zone, so changing the variable takes effect for local time only
    // after this call.
    tzset();
    // The fraction is dropped, not rounded: 36.75 seconds into the count still names second 16,
    // never 17.
    EXPECT_EQ(ExportFileName::of(ExportFileName::styledPrefix, 1734271036.75),
              "Styled Screenshot 2024-12-15 at 13.57.16.png");
    EXPECT_EQ(ExportFileName::of(ExportFileName::originalPrefix, 1734271036.0),
              "Original Screenshot 2024-12-15 at 13.57.16.png");
    // A time that is not a number falls back to the epoch, so a name is still a valid one.
    EXPECT_EQ(
        ExportFileName::of(ExportFileName::styledPrefix, std::numeric_limits<double>::quiet_NaN()),
        "Styled Screenshot 1970-01-01 at 00.00.00.png");

    QTemporaryDir dir;
    // The times .2 and .9 fall in the same second, so the two calls want the same name and differ
    // just by what is already on disk.
    const QString first =
        ExportFileName::freePath(dir.path(), ExportFileName::styledPrefix, 1734271036.2);
    EXPECT_EQ(first, dir.filePath("Styled Screenshot 2024-12-15 at 13.57.16.png"));
    // Creates an empty file, which is enough for the name to count as taken; the temporary QFile
    // closes it at once.
    QFile(first).open(QIODevice::WriteOnly);
    const QString second =
        ExportFileName::freePath(dir.path(), ExportFileName::styledPrefix, 1734271036.9);
    EXPECT_EQ(second, dir.filePath("Styled Screenshot 2024-12-15 at 13.57.16 (2).png"));
    QFile(second).open(QIODevice::WriteOnly);
    EXPECT_EQ(ExportFileName::freePath(dir.path(), ExportFileName::styledPrefix, 1734271036.9),
              dir.filePath("Styled Screenshot 2024-12-15 at 13.57.16 (3).png"));
    // The environment belongs to the whole process, so later tests would otherwise run in UTC. The
    // checks above are EXPECTs, which do not return early, so a failed one still reaches this
    // restore.
    if (zone.isNull()) {
        qunsetenv("TZ");
    } else {
        qputenv("TZ", zone);
    }
    tzset();
}

// Members are built in the order they are declared and destroyed in reverse, and later ones refer
// to earlier ones: the redaction needs the model and the held finder. Tests create their own
// ExportActions, so they can set up the host and clipboard first.
class ExportActionsTest : public ::testing::Test {
protected:
    ExportActionsTest() {
        QDir().mkpath(folder());
        QDir().mkpath(desktop());
    }

    // The save folder and the desktop are separate places inside the temporary directory, so a
    // test can tell which one an export went to, and the user's real folders stay untouched.
    QString folder() const { return dir.filePath("Styled"); }
    QString desktop() const { return dir.filePath("Desktop"); }

    // A folder of nullopt stands for an editor opened without a save folder, which makes saves ask
    // the host. The doubles are shared with the fixture, so whatever the exports do shows up in
    // its members.
    std::unique_ptr<ExportActions> makeExports(std::optional<QString> saveFolder) {
        auto exports = std::make_unique<ExportActions>(
            model, redaction, std::move(saveFolder),
            ExportActions::Services{host, clipboard, notifier, desktop()});
        // Reads the member at each call, so a test can move time forward after the exports were
        // built.
        exports->setClock([this] { return now; });
        // Work is stored and not run: a card stays up until the test calls the stored function
        // itself, with no real two-second wait.
        exports->setScheduler([this](int ms, std::function<void()> work) {
            scheduled.push_back({ms, std::move(work)});
        });
        return exports;
    }

    QApplication app{argc, argv};
    QTemporaryDir dir;
    tavelo::styling::StyleModel model{screenshot()};
    // Keeps each reading request until a test completes it, which lets the redaction stay pending
    // for as long as a test needs.
    tavelo::test::HeldRedactor held;
    tavelo::styling::ScreenshotRedaction redaction{model, held.finder()};
    tavelo::test::FakeEditorHost host;
    tavelo::test::RecordingClipboard clipboard;
    tavelo::test::RecordingNotifier notifier;
    // Seconds since the epoch, the unit ExportFileName takes.
    double now = 1734271036.0;
    // The delay in milliseconds and the work, in the order they were asked for.
    std::vector<std::pair<int, std::function<void()>>> scheduled;
};

TEST_F(ExportActionsTest, AStyledSaveWritesLogsInOrderCallsTheHookAndNotifies) {
    auto exports = makeExports(folder());
    int saves = 0;
    model.onSave = [&] { ++saves; };
    LogCapture log;
    exports->saveStyledImage();
    // The call returns before the file is written, so the checks below would be too early without
    // finishSaving.
    EXPECT_TRUE(exports->isSaving());
    finishSaving(*exports);

    // Built with the same function and time as the save, so the expected path is right in whatever
    // time zone the test runs.
    const QString path =
        folder() + "/" + ExportFileName::of(ExportFileName::styledPrefix, 1734271036.0);
    // The whole list is compared, so an extra, missing or reordered line fails too.
    EXPECT_EQ(log.lines(), QStringList({"[Save] Writing styled image to: " + path,
                                        "✅ Successfully saved styled image to " + path,
                                        "Saved styled image to " + path}));
    const QImage written = tavelo::imageio::ImageFile::load(path).image;
    EXPECT_EQ(written.size(), model.styledImage().size());
    // Both sides are brought to one format, because the loaded file may be stored in another
    // layout although its pixels are the same.
    EXPECT_EQ(written.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              model.styledImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    EXPECT_EQ(saves, 1);
    ASSERT_EQ(notifier.notifications.size(), 1u);
    EXPECT_EQ(notifier.files, QStringList{path}) << "with Open and Show in Folder";
    EXPECT_EQ(
        notifier.notifications[0],
        std::make_pair(QString("Image Saved"),
                       QString("“%1” was saved in %2.").arg(QFileInfo(path).fileName(), folder())));
    EXPECT_FALSE(exports->showSavePopup()) << "the window closes, so no card";
    // Hiding a card is the scheduled work here, so with no card there is nothing to schedule.
    EXPECT_TRUE(scheduled.empty());
    EXPECT_EQ(host.prompts, 0);
}

TEST_F(ExportActionsTest, TheOriginalIsSavedUnstyledWithItsOwnLinesAndAlwaysTheCard) {
    auto exports = makeExports(folder());
    int saves = 0;
    model.onSave = [&] { ++saves; };
    now = 1734271040.5;
    LogCapture log;
    exports->saveOriginalImage();
    finishSaving(*exports);

    const QString path =
        folder() + "/" + ExportFileName::of(ExportFileName::originalPrefix, 1734271040.5);
    EXPECT_EQ(log.lines(), QStringList({"[Save] Writing original image to: " + path,
                                        "✅ Successfully saved original image to " + path}));
    // The screenshot's own size: no canvas or margins were added around it.
    EXPECT_EQ(tavelo::imageio::ImageFile::load(path).image.size(), QSize(64, 40));
    EXPECT_EQ(saves, 0) << "no hook for the original";
    EXPECT_TRUE(notifier.notifications.empty());
    EXPECT_TRUE(exports->showSavePopup()) << "shown although closeOnSaveEnabled is on";
}

TEST_F(ExportActionsTest, CardsFollowTheCloseSettingsAndHideTwoSecondsAfterTheFirstFlash) {
    // With closing switched off the window stays, so a styled save or copy confirms with a card.
    host.closeOnSave = false;
    host.closeOnCopy = false;
    auto exports = makeExports(folder());
    int changes = 0;
    QObject::connect(exports.get(), &ExportActions::cardsChanged, [&] { ++changes; });

    exports->saveStyledImage();
    finishSaving(*exports);
    EXPECT_TRUE(exports->showSavePopup());
    // Still the same second (36.75 against 36.0), so the second save has to take a numbered name;
    // without one it would replace the first file.
    now += 0.75;
    exports->saveStyledImage();
    finishSaving(*exports);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 2) << "two files, two names";
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[0].first, 2000);
    EXPECT_EQ(scheduled[1].first, 2000);

    scheduled[0].second();  // the first save's reset hides the card, later saves or not
    EXPECT_FALSE(exports->showSavePopup());
    // The second save's own reset finds the card already hidden and must leave it so.
    scheduled[1].second();
    EXPECT_FALSE(exports->showSavePopup());

    exports->copyStyledImage();
    EXPECT_TRUE(exports->showCopyPopup());
    EXPECT_FALSE(exports->showSavePopup());
    // Index 2 is the copy's reset, since the two saves queued theirs first.
    scheduled[2].second();
    EXPECT_FALSE(exports->showCopyPopup());
    // Three cards shown and three resets. The second save counts although its card was already up,
    // and so does its reset although the card was already gone.
    EXPECT_EQ(changes, 6);
}

// Closing the window while its save is being written loses nothing: the file is completed and
// the save reported; and while one save runs, another waits its turn instead of racing it.
TEST_F(ExportActionsTest, ASaveOutlivesItsWindowAndNeverRunsTwiceAtOnce) {
    auto exports = makeExports(folder());
    int saves = 0;
    model.onSave = [&] { ++saves; };
    LogCapture log;
    exports->saveStyledImage();
    ASSERT_TRUE(exports->isSaving());
    // Asked for while the first is still being written: it is answered with a log line, and the
    // single file counted at the end shows that it wrote nothing.
    exports->saveStyledImage();
    EXPECT_TRUE(log.lines().contains("⏳ Still saving the last image"));
    exports.reset();  // the window closes

    const QString path =
        folder() + "/" + ExportFileName::of(ExportFileName::styledPrefix, 1734271036.0);
    // The exports are gone, so finishSaving cannot be used; the notification is the sign that the
    // worker's result was reported. Waiting also keeps the fixture alive until the save has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifier.notifications.empty(); }, 30000));
    EXPECT_EQ(notifier.notifications[0].first, "Image Saved");
    EXPECT_EQ(notifier.files, QStringList{path});
    EXPECT_EQ(tavelo::imageio::ImageFile::load(path).image.size(), model.styledImage().size());
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(log.lines().contains("✅ Successfully saved styled image to " + path));
    EXPECT_EQ(saves, 0) << "no hook: its window is gone";
}

TEST_F(ExportActionsTest, CopiesGoToTheClipboardWithOneLineAndTheHookOnlyForTheStyledImage) {
    auto exports = makeExports(folder());
    int copies = 0;
    model.onCopy = [&] { ++copies; };
    LogCapture log;

    exports->copyStyledImage();
    ASSERT_EQ(clipboard.images.size(), 1u);
    EXPECT_EQ(clipboard.images[0].size(), model.styledImage().size());
    EXPECT_EQ(copies, 1);
    EXPECT_FALSE(exports->showCopyPopup()) << "closeOnCopyEnabled: the window closes instead";

    exports->copyOriginalImage();
    ASSERT_EQ(clipboard.images.size(), 2u);
    // Equal to the original pixel for pixel, so neither style nor margins were applied.
    EXPECT_EQ(clipboard.images[1], model.originalImage());
    EXPECT_EQ(copies, 1);
    // The close setting is still on, yet the card shows: copying the original does not call the
    // hook, so the window stays and has to confirm by itself.
    EXPECT_TRUE(exports->showCopyPopup());
    EXPECT_EQ(log.lines(), QStringList({"📋 Copied styled image to clipboard",
                                        "📋 Copied styled image to clipboard"}));
}

TEST_F(ExportActionsTest, ARefusedCopyIsReportedAndNeitherClosesNorConfirms) {
    // A successful copy would now show its card, so the missing card below is due to the refusal
    // and not to this setting.
    host.closeOnCopy = false;
    clipboard.accepts = false;
    auto exports = makeExports(folder());
    int copies = 0;
    model.onCopy = [&] { ++copies; };
    LogCapture log;
    exports->copyStyledImage();
    exports->copyOriginalImage();
    EXPECT_EQ(log.lines(), QStringList({"❌ Failed to copy image to clipboard",
                                        "❌ Failed to copy image to clipboard"}));
    EXPECT_EQ(copies, 0);
    EXPECT_FALSE(exports->showCopyPopup());
}

TEST_F(ExportActionsTest, AFailedWriteIsNeverReportedAsASave) {
    // A plain file where the folder should be: no file can be created inside it.
    const QString notAFolder = dir.filePath("not-a-folder");
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Rules out the close setting as the reason for a missing success card.
    host.closeOnSave = false;
    auto exports = makeExports(notAFolder);
    int saves = 0;
    model.onSave = [&] { ++saves; };
    LogCapture log;

    // Both saves go through the same checks by way of member pointers; the log and notifications
    // are cleared first so each round counts its own.
    for (auto save : {&ExportActions::saveStyledImage, &ExportActions::saveOriginalImage}) {
        log.clear();
        notifier.notifications.clear();
        ((*exports).*save)();
        finishSaving(*exports);
        const bool styled = save == &ExportActions::saveStyledImage;
        ASSERT_EQ(log.lines().size(), 2) << log.lines().join('\n').toStdString();
        EXPECT_TRUE(log.lines()[0].startsWith(styled ? "[Save] Writing styled image to: "
                                                     : "[Save] Writing original image to: "));
        const QString failure =
            styled ? "❌ Failed to save styled image: " : "❌ Failed to save original image: ";
        ASSERT_TRUE(log.lines()[1].startsWith(failure));
        // What follows the fixed wording is the reason, which must not be blank and must appear
        // again in the notification.
        const QString reason = log.lines()[1].mid(failure.size());
        EXPECT_FALSE(reason.trimmed().isEmpty()) << "the system's reason is given";
        EXPECT_EQ(saves, 0) << "no hook: the window must stay open with the work";
        EXPECT_FALSE(exports->showSavePopup());
        // The window says so too, for desktops where no notification shows.
        EXPECT_TRUE(exports->showFailurePopup());
        ASSERT_EQ(notifier.notifications.size(), 1u);
        EXPECT_EQ(notifier.notifications[0].first, "Image Not Saved");
        EXPECT_TRUE(notifier.notifications[0].second.contains(reason));
    }
    // Only the two failure cards wait to fade; no success card was ever shown.
    EXPECT_EQ(scheduled.size(), 2u);
}

TEST_F(ExportActionsTest, WithoutASaveFolderEverySavePromptsAndFallsBackToTheDesktop) {
    const QString chosen = dir.filePath("Chosen");
    QDir().mkpath(chosen);
    const struct {
        const char* name;
        std::optional<QString> afterPrompt;
        QString expectedFolder;
    } cases[] = {
        {"a folder is chosen", chosen, chosen},
        {"the prompt is cancelled", std::nullopt, desktop()},
    };
    for (const auto& c : cases) {
        // Assigning a fresh host resets the prompt count and the answer from the previous case.
        host = {};
        host.folderAfterPrompt = c.afterPrompt;
        auto exports = makeExports(std::nullopt);
        // The first of the two prompts counted below. A cancelled prompt gives no folder, so the
        // desktop is used and the export still has somewhere to go.
        EXPECT_EQ(exports->chooseExportFolder(), c.expectedFolder) << c.name;
        now += 1;
        // Writes on the calling thread and returns the path, so the file can be checked straight
        // away; it asks for the folder again, which makes the second prompt.
        const ExportActions::Written written = exports->writeStyledImage(screenshot());
        EXPECT_EQ(QFileInfo(written.path).absolutePath(), c.expectedFolder) << c.name;
        EXPECT_TRUE(QFile::exists(written.path)) << c.name;
        // The editor keeps the folder it opened with, so it asks again on every save.
        EXPECT_EQ(host.prompts, 2) << c.name;
    }
    host = {};
    auto withFolder = makeExports(folder());
    EXPECT_EQ(withFolder->chooseExportFolder(), folder());
    EXPECT_EQ(host.prompts, 0);
}

TEST_F(ExportActionsTest, StyledExportsWaitForTheRedactionAndCarryItsBoxes) {
    host.closeOnSave = false;
    auto exports = makeExports(folder());
    // Taken while the redaction is off, as the picture without boxes to compare against.
    const QImage styled = model.styledImage();
    const tavelo::styling::CanvasGeometry g = tavelo::styling::CanvasGeometry::of(model.settings());
    // The canvas position of screenshot pixel (30, 30), which lies inside the box drawn later from
    // (20, 20) with sides of 30.
    const QPoint inBox = g.screenshot.topLeft() + QPoint(30, 30);

    // Off: the styled image, at once.
    EXPECT_EQ(exports->exportImage(), styled);
    // Pending: a copy and a save wait; the latest waiting export is the one that runs.
    redaction.setRedactSensitiveText(true);
    ASSERT_EQ(held.requests.size(), 1u);
    EXPECT_EQ(held.requests[0].image, model.originalImage()) << "the screenshot itself is read";
    EXPECT_TRUE(redaction.isPending());
    // The copy comes first, so it is the one the save replaces: its clipboard must still be empty
    // after the reading has ended.
    exports->copyStyledImage();
    exports->saveStyledImage();
    EXPECT_TRUE(exports->isWaitingForRedaction());
    EXPECT_TRUE(clipboard.images.empty());
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());

    // Ready: the waiting save runs, with the box drawn over the screenshot.
    held.requests[0].complete(std::vector<QRect>{QRect(20, 20, 30, 30)});
    // Needed before finishSaving: until the reading's result is delivered the held save may not
    // have begun, and isSaving would be false at once.
    settle();
    finishSaving(*exports);
    ASSERT_FALSE(redaction.isPending());
    EXPECT_FALSE(exports->isWaitingForRedaction());
    EXPECT_TRUE(clipboard.images.empty()) << "only the latest waiting export runs";
    const QImage saved =
        tavelo::imageio::ImageFile::load(
            folder() + "/" + ExportFileName::of(ExportFileName::styledPrefix, 1734271036.0))
            .image;
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.pixelColor(inBox), QColor(Qt::black));
    exports->copyStyledImage();
    EXPECT_EQ(clipboard.images.back().pixelColor(inBox), QColor(Qt::black));
    // The original is copied without the box even though redaction is on.
    exports->copyOriginalImage();
    EXPECT_EQ(clipboard.images.back(), model.originalImage());

    // A style change keeps the boxes without reading again.
    model.setCornerRadius(40);
    // Still the one request from the start; the lines found are reused, since the screenshot
    // itself did not change.
    EXPECT_EQ(held.requests.size(), 1u);
    EXPECT_EQ(exports->exportImage().pixelColor(inBox), QColor(Qt::black));

    // Switched off again: the styled image without boxes.
    redaction.setRedactSensitiveText(false);
    EXPECT_EQ(exports->exportImage(), model.styledImage());
    EXPECT_NE(exports->exportImage().pixelColor(inBox), QColor(Qt::black));
}

TEST_F(ExportActionsTest, NothingIsExportedWhenTheTextCouldNotBeRead) {
    auto exports = makeExports(folder());
    tavelo::test::LogCapture log;
    redaction.setRedactSensitiveText(true);
    exports->saveStyledImage();
    ASSERT_EQ(held.requests.size(), 1u);
    // An empty optional reports a reading that failed, unlike a list of lines, which reports one
    // that succeeded.
    held.requests[0].complete(std::nullopt);
    settle();
    EXPECT_EQ(redaction.state(), tavelo::styling::ScreenshotRedaction::State::failed);
    exports->copyStyledImage();
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(clipboard.images.empty());
    // One line for the save that was waiting when the reading failed, and one for the copy asked
    // for afterwards.
    EXPECT_EQ(log.lines().filter(QStringLiteral("❌ Not exported")).size(), 2);
    ASSERT_FALSE(notifier.notifications.empty());
    EXPECT_EQ(notifier.notifications.back().first, QStringLiteral("Image Not Redacted"));

    // The original is the user's own screenshot, unstyled and never redacted: it still goes.
    exports->copyOriginalImage();
    EXPECT_EQ(clipboard.images.size(), 1u);

    // Turning redaction off and on reads again.
    redaction.setRedactSensitiveText(false);
    redaction.setRedactSensitiveText(true);
    EXPECT_EQ(held.requests.size(), 2u);
}

TEST_F(ExportActionsTest, HandOffFilesAreCompletePngsInThePrivateDirectory) {
    // Points the runtime directory into the temporary one before the exports are made, so the
    // hand-off file lands where the test can look.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath("run")));
    QDir().mkpath(dir.filePath("run"));
    // Access for the owner alone, as a runtime directory is expected to have.
    QFile::setPermissions(dir.filePath("run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto exports = makeExports(folder());
    const std::optional<QString> file = exports->writeHandOffFile(screenshot());
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->startsWith(dir.filePath("run/tavelo/")));
    EXPECT_TRUE(QFileInfo(*file).fileName().startsWith("Styled Screenshot "));
    // Loaded without any waiting: the file has to be complete by the time its path is returned,
    // because another program may open it right away.
    EXPECT_EQ(tavelo::imageio::ImageFile::load(*file).image.size(), QSize(64, 40));
}

// The folder question is asked over the editor's window, so it stacks above the floating editor
// instead of opening under it.
TEST_F(ExportActionsTest, TheFolderQuestionBelongsToTheEditorsWindow) {
    // Never shown, since the test compares just its address; declared before the exports so that
    // it outlives them.
    QWindow editor;
    auto exports = makeExports(std::nullopt);
    exports->setDialogWindow([&] { return &editor; });
    exports->chooseExportFolder();
    EXPECT_EQ(host.prompts, 1);
    EXPECT_EQ(host.promptedOver, &editor);
}

// The first bytes of each format, as any image viewer tells them apart.
QString formatOfFile(const QString& path) {
    // Looks at the content and not the extension, so a PNG saved under a .jpg name would be
    // caught.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return "missing";
    }
    // Twelve bytes reach the end of the longest mark, WebP's. A shorter file yields fewer bytes
    // and matches nothing.
    const QByteArray head = file.read(12);
    if (head.startsWith("\x89PNG")) {
        return "png";
    }
    if (head.startsWith("\xFF\xD8\xFF")) {
        return "jpeg";
    }
    // RIFF is a container used by other formats too, so the type at offset 8, after the four-byte
    // size, has to match as well.
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP") {
        return "webp";
    }
    return "unknown";
}

// Save As writes where the user said, in the format the name (else the picked filter) asks for;
// a name in a format Tavelo does not write is refused in words and writes nothing.
TEST_F(ExportActionsTest, SaveAsWritesTheFormatTheNameOrTheFilterChose) {
    using Format = tavelo::imageio::ImageEncoding::Format;
    host.closeOnSave = false;
    // The extension decides first, in either case of letters; without one the picked filter does
    // and its extension is added; with neither it is PNG. A name ending in a dot is refused, not
    // completed from the filter.
    const struct {
        const char* chosen;
        std::optional<Format> picked;
        const char* written;  // the file name written, or null when refused
        const char* format;
    } cases[] = {
        {"plain.png", Format::png, "plain.png", "png"},
        {"photo.jpg", Format::png, "photo.jpg", "jpeg"},  // the name outranks the filter
        {"PHOTO.JPEG", std::nullopt, "PHOTO.JPEG", "jpeg"},
        {"web.webp", Format::jpeg, "web.webp", "webp"},
        {"bare", Format::webp, "bare.webp", "webp"},  // no extension: the filter's
        {"bare-jpeg", Format::jpeg, "bare-jpeg.jpg", "jpeg"},
        {"nofilter", std::nullopt, "nofilter.png", "png"},
        {"anim.gif", Format::png, nullptr, nullptr},
        {"trailing.", Format::jpeg, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const QString chosen = dir.filePath(c.chosen);
        // New exports for each case, so a card left up by one case cannot satisfy the next.
        auto exports = makeExports(folder());
        int succeeded = 0;
        QObject::connect(exports.get(), &ExportActions::exportSucceeded, [&] { ++succeeded; });
        notifier.notifications.clear();
        LogCapture log;
        exports->saveStyledImageAs(chosen, c.picked);
        // For a refused name no save is running, so this returns without delay.
        finishSaving(*exports);
        if (c.written == nullptr) {
            EXPECT_EQ(succeeded, 0) << c.chosen;
            EXPECT_TRUE(exports->showFailurePopup()) << c.chosen;
            ASSERT_FALSE(notifier.notifications.empty()) << c.chosen;
            EXPECT_EQ(notifier.notifications.back().first, "Image Not Saved") << c.chosen;
            ASSERT_FALSE(log.lines().isEmpty()) << c.chosen;
            EXPECT_TRUE(log.lines().first().startsWith("❌ Failed to save styled image: "))
                << c.chosen << ": " << log.lines().first().toStdString();
            EXPECT_TRUE(log.lines().first().contains(".png, .jpg or .webp")) << c.chosen;
            EXPECT_EQ(exports->failureHint(), "Name it .png, .jpg or .webp") << c.chosen;
            EXPECT_FALSE(QFile::exists(chosen)) << c.chosen;
            // A refused name has no written file, so the checks below do not apply to it.
            continue;
        }
        const QString path = dir.filePath(c.written);
        EXPECT_EQ(formatOfFile(path), c.format) << c.chosen;
        EXPECT_EQ(tavelo::imageio::ImageFile::load(path).image.size(), model.styledImage().size())
            << c.chosen;
        EXPECT_TRUE(log.lines().contains("✅ Successfully saved styled image to " + path))
            << c.chosen;
        EXPECT_EQ(succeeded, 1) << c.chosen;
        EXPECT_TRUE(exports->showSavePopup()) << c.chosen;
    }
    EXPECT_TRUE(QDir(folder()).isEmpty()) << "nothing went to the save folder";
}

// The dialog suggests the usual styled name in the save folder, else in Pictures.
TEST_F(ExportActionsTest, SaveAsSuggestsTheUsualNameInTheSaveFolder) {
    // The time stays at the fixture's value, so the name built here is the one the exports
    // suggest.
    const QString name = ExportFileName::of(ExportFileName::styledPrefix, now);
    EXPECT_EQ(makeExports(folder())->suggestedSaveAsPath(), folder() + "/" + name);
    host.storedFolder = dir.filePath("Stored");
    // Opened without a save folder, the exports take the one the host has stored, and reading it
    // must not bring up the folder question.
    EXPECT_EQ(makeExports(std::nullopt)->suggestedSaveAsPath(),
              dir.filePath("Stored") + "/" + name);
    EXPECT_EQ(host.prompts, 0) << "suggesting asks nothing";
}

}  // namespace
