/*
 * Drives a whole TrayProgram with real Qt windows while hot keys, screen reading, sound,
 * clipboard, notices, sharing and login items are replaced by fakes. The fixture owns the fakes
 * and a temporary folder, and makeTrayProgram hands them over, so a test sets a fake or a stored
 * setting, triggers a capture, a key or a start, and reads back windows, log lines and counters.
 * Captures finish asynchronously: tests wait for captureEnded and then call settle() where closing
 * or deleting a window has to take effect. Tests that need a second start build a second tray on
 * the same settings store.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "app/HomeWindow.h"
#include "app/TrayProgram.h"
#include "editor/annotate/AnnotationEditor.h"
#include "editor/export/EditorDocument.h"
#include "editor/export/ExportActions.h"
#include "editor/tips/TipStore.h"
#include "editor/window/ConfirmationCard.h"
#include "editor/window/EditorView.h"
#include "editor/window/EditorWindow.h"
#include "home/HomeView.h"
#include "home/NoTrayNote.h"
#include "intake/HotkeyRegistry.h"
#include "platform/capture/ScreenCaptureTool.h"
#include "platform/clipboard/ClipboardWriter.h"
#include "platform/files/SettingsStore.h"
#include "platform/hotkeys/GlobalHotkeyService.h"
#include "platform/notify/CaptureSound.h"
#include "platform/notify/DesktopNotifier.h"
#include "platform/session/LoginItemService.h"
#include "platform/share/ShareTargets.h"
#include "styling/model/StyleModel.h"
#include "support/ApplicationEnvironment.h"
#include "support/LogCapture.h"
#include "support/ReleaseDocumentServer.h"

namespace {

using tavelo::app::TrayProgram;
using tavelo::editor::EditorWindow;
using tavelo::test::LogCapture;

// The fixture makes a new QApplication for every test from these, and the application refers to
// them as long as it lives.
int argc = 1;
char arg0[] = "TrayProgramTest";
char* argv[] = {arg0};

// Handles count up from 1, so next is also the number of registrations so far.
class FakeHotkeys : public tavelo::platform::GlobalHotkeyService {
public:
    Handle registerHotkey(quint32, quint32, const QString&, quint32) override { return ++next; }
    void unregisterHotkey(Handle) override {}
    Handle next = 0;
};

// Writes a fixed picture where the real tool would write the capture.
class FakeTool : public tavelo::platform::ScreenCaptureTool {
public:
    void capture(Region, const QString& outputPath) override {
        // Counted even when no file is written, so runs tells how often the screen was read, not
        // how many captures succeeded.
        ++runs;
        if (onCapture) {
            onCapture();
        }
        if (writes) {
            // The area asked for is ignored; tests recognise this picture by its 320 × 200 size.
            QImage image(320, 200, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            image.save(outputPath, "PNG");
        }
    }
    QString name() const override { return "fake"; }
    // False leaves outputPath without a file, which the program has to take as a cancelled
    // capture.
    bool writes = true;
    int runs = 0;
    std::function<void()> onCapture;  // runs as the screen is read
};

class SilentSound : public tavelo::platform::CaptureSound {
public:
    void play() override {}
};

class FakeClipboard : public tavelo::platform::ClipboardWriter {
public:
    bool writeImage(const QImage&) override { return true; }
    bool writeText(const QString&) override { return true; }
};

class SilentNotifier : public tavelo::platform::DesktopNotifier {
public:
    void notify(const QString&, const QString&) override {}
};

class NoShareTargets : public tavelo::platform::ShareTargets {
public:
    std::vector<Application> applications() override { return {}; }
    std::optional<QString> openWith(const QString&, const QString&) override { return "none"; }
    bool canEmail() override { return false; }
    std::optional<QString> email(const QString&) override { return "none"; }
};

class FakeLoginItems : public tavelo::platform::LoginItemService {
public:
    bool isEnabled() const override { return enabled; }
    // Assigns and returns true in one go: registering succeeds here and isEnabled() reports it
    // from then on.
    bool registerItem(QString*) override { return enabled = true; }
    bool unregisterItem(QString*) override {
        enabled = false;
        return true;
    }
    bool enabled = false;
};

// Handling one event can post another, so one pass is not enough. processEvents() can leave
// deleteLater() requests pending when called outside an event loop, which is why they are
// delivered explicitly; without this, closed windows would still seem alive to a QPointer.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Runs a capture to its end: the captured file loads on a worker thread.
void captureAndWait(TrayProgram& tray, void (TrayProgram::*capture)()) {
    // Connected before the capture starts, so an end signalled during the call is seen; wait()
    // reacts to new signals alone, hence the check on the spy first.
    QSignalSpy ended(&tray, &TrayProgram::captureEnded);
    (tray.*capture)();
    if (ended.isEmpty()) {
        ASSERT_TRUE(ended.wait(10000));
    }
}

class TrayProgramTest : public ::testing::Test {
protected:
    // dir is declared before store, so its path is valid when the settings file is placed in it.
    // The folders made here serve as the desktop, the run folder and the user's save folder.
    TrayProgramTest() : store(dir.filePath("Tavelo.conf")) {
        QDir().mkpath(dir.filePath("Desktop"));
        QDir().mkpath(dir.filePath("run"));
        QDir().mkpath(dir.filePath("Styled"));
    }

    // The tray works on the fixture's members themselves, which is why tests can change a fake
    // after this call and read its counters later; the tray has to go before the fixture does.
    std::unique_ptr<TrayProgram> makeTrayProgram(
        tavelo::platform::DocumentStoreClient* documentStore = nullptr) {
        return std::make_unique<TrayProgram>(TrayProgram::Platform{
            store, hotkeys, tool, sound, clipboard, loginItems, dir.filePath("run"),
            dir.filePath("Desktop"),
            [this](
                const tavelo::intake::SaveFolderAccess::Prompt& prompt) -> std::optional<QString> {
                // The chooser answers at once with chosenFolder; while that is empty, it behaves
                // as if the user picked nothing.
                ++prompts;
                promptedOver = prompt.over;
                return chosenFolder;
            },
            notifier, shareTargets, tips, documentStore});
    }

    // First member, hence built before and destroyed after everything that needs Qt's application
    // object.
    QApplication app{argc, argv};
    QTemporaryDir dir;
    tavelo::platform::SettingsStore store;
    FakeHotkeys hotkeys;
    FakeTool tool;
    SilentSound sound;
    FakeClipboard clipboard;
    FakeLoginItems loginItems;
    SilentNotifier notifier;
    NoShareTargets shareTargets;
    tavelo::editor::TipStore tips{dir.filePath("tips.json")};
    int prompts = 0;
    QWindow* promptedOver = nullptr;
    std::optional<QString> chosenFolder;
};

// A fresh start opens no network connection: the update check waits until the user turns it on.
TEST_F(TrayProgramTest, TheUpdateCheckAsksNothingUntilTheUserTurnsItOn) {
    tavelo::test::ReleaseDocumentServer releases;
    ASSERT_TRUE(releases.ready());
    releases.serveFields(R"("latest_version": {"stringValue": "0.0.1"},
                            "download_url": {"stringValue": "https://tavelo.dev"})");
    auto tray = makeTrayProgram(&releases);
    tray->startUpdateCheck("1.0.0");
    store.setBool("checkForUpdatesEnabled", true);
    // The first call ran with the setting not stored, the second runs with it on, so one request
    // in total is expected.
    tray->startUpdateCheck("1.0.0");
    for (int waited = 0; releases.answers() == 0 && waited < 10000; waited += 20) {
        QTest::qWait(20);
    }
    // Had the first call asked, its answer would have come before or just after this one.
    QTest::qWait(300);
    // Two answers would mean the first call had asked as well, none that the setting had no
    // effect.
    EXPECT_EQ(releases.answers(), 1);
}

// What is changed in one place shows in the other at once: the home window's folder after an
// editor asked for one, the tray's tick after the home window's switch.
TEST_F(TrayProgramTest, TheHomeWindowAndTheTrayFollowChangesMadeElsewhere) {
    auto tray = makeTrayProgram();
    tray->setupStatusItem();
    tray->showHomeWindow();
    settle();
    ASSERT_NE(tray->homeWindow(), nullptr);
    // Taken by position; the text check below stops the test if the menu's order has changed.
    QAction* login = tray->statusMenu()->actions()[1];
    ASSERT_EQ(login->text(), "Launch at Login");
    EXPECT_FALSE(login->isChecked());
    tray->launchAtLoginChangedFromHome(true);
    EXPECT_TRUE(login->isChecked());

    chosenFolder = dir.filePath("Styled");
    tray->promptForSaveFolder();
    EXPECT_EQ(tray->homeWindow()->view().saveFolderPath(), dir.filePath("Styled"));
}

TEST_F(TrayProgramTest, FirstLaunchShowsHomeAndAsksForAFolder) {
    LogCapture log;
    auto tray = makeTrayProgram();
    tray->start();
    // The lines below index into the log, so too short a log has to end the test here.
    ASSERT_GE(log.lines().size(), 4);
    EXPECT_EQ(log.lines()[0], "🏠 Home window opened");
    EXPECT_EQ(log.lines()[1], "🔍 Tavelo is listening for screenshot events");
    EXPECT_EQ(log.lines()[2], "🗂 Watching Desktop folder for changes");
    EXPECT_EQ(log.lines().last(), "promptForSaveFolder triggered");
    EXPECT_EQ(prompts, 1);
    ASSERT_NE(tray->homeWindow(), nullptr);
    EXPECT_EQ(tray->homeWindow()->windowTitle(), "Tavelo Home");
    // windowHandle() is the QWindow behind the widget, the type in which the prompt names its
    // parent.
    EXPECT_EQ(promptedOver, tray->homeWindow()->windowHandle())
        << "the chooser belongs to the home window, above it";
    EXPECT_EQ(hotkeys.next, 3) << "the three hot keys are registered";
}

TEST_F(TrayProgramTest, AStoredFolderAndNoHomeOnLoginStartQuietly) {
    store.setBool("showHomeOnLogin", false);
    // The saved folder is kept as the UTF-8 bytes of its path; with it in place start() has no
    // reason to prompt.
    store.setData("saveFolderBookmark4", dir.filePath("Styled").toUtf8());
    LogCapture log;
    auto tray = makeTrayProgram();
    tray->start();
    EXPECT_EQ(prompts, 0);
    EXPECT_FALSE(log.lines().contains("promptForSaveFolder triggered"));
    // Were the home window opened, its line would come first, as on a first launch.
    EXPECT_EQ(log.lines().first(), "🔍 Tavelo is listening for screenshot events");
    EXPECT_EQ(log.lines().last(), "[Bookmark] Using folder: " + dir.filePath("Styled"));
}

TEST_F(TrayProgramTest, TheMenuListsItsItemsInOrderWithShortcuts) {
    auto tray = makeTrayProgram();
    tray->setupStatusItem();
    ASSERT_NE(tray->statusMenu(), nullptr);
    // Titles alone; the hot keys are the items' shortcuts, shown the way Linux desktops write them.
    QStringList titles, shortcuts;
    // Separators are listed as well, so the positions here are the indexes other tests use on
    // actions().
    for (QAction* action : tray->statusMenu()->actions()) {
        titles << (action->isSeparator() ? QString("---") : action->text());
        shortcuts << action->shortcut().toString(QKeySequence::PortableText);
    }
    EXPECT_EQ(titles, QStringList({"Show Home", "Launch at Login", "---",
                                   "Take Screenshot and Edit", "Copy to Clipboard", "Select Area",
                                   "Copy Text from Area", "---", "Quit"}));
    EXPECT_EQ(shortcuts, QStringList({"", "", "", "Ctrl+Shift+6", "Ctrl+Shift+7", "Ctrl+Shift+8",
                                      "", "", "Ctrl+Q"}));
    EXPECT_TRUE(tray->statusMenu()->actions()[1]->isCheckable());
    EXPECT_FALSE(tray->statusMenu()->actions()[1]->isChecked());

    // A changed hot key rebuilds the menu with the new shortcut.
    tray->hotkeys().updateClipboardHotkey(0, 0x1100);
    // The rebuild is given its turn, and the action is then fetched from statusMenu() anew instead
    // of being kept from before.
    settle();
    EXPECT_EQ(tray->statusMenu()->actions()[4]->shortcut(),
              QKeySequence(Qt::CTRL | Qt::META | Qt::Key_A));
}

TEST_F(TrayProgramTest, ACaptureFromTheMenuWaitsUntilTheMenuIsOffTheScreen) {
    auto tray = makeTrayProgram();
    tray->setupStatusItem();
    QMenu* menu = tray->statusMenu();
    ASSERT_NE(menu, nullptr);
    bool menuShownAtCapture = false;
    // Runs inside the fake's capture, so it records whether the menu was visible at the moment of
    // reading.
    tool.onCapture = [&] { menuShownAtCapture = menu->isVisible(); };
    for (const char* item : {"Take Screenshot and Edit", "Copy to Clipboard"}) {
        SCOPED_TRACE(item);
        QAction* action = nullptr;
        for (QAction* candidate : menu->actions()) {
            if (candidate->text() == QLatin1String(item)) {
                action = candidate;
            }
        }
        ASSERT_NE(action, nullptr);
        menu->popup(QPoint(20, 20));
        // Without a menu that is really on the screen the check below would pass for the wrong
        // reason.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        const int runs = tool.runs;
        QSignalSpy ended(tray.get(), &TrayProgram::captureEnded);

        // The item fires while its menu is still open.
        action->trigger();
        // trigger() returns while the menu is still open; a capture started directly from it would
        // already have been counted.
        EXPECT_EQ(tool.runs, runs) << "the screen was read with the menu on it";
        menu->hide();
        ASSERT_TRUE(ended.wait(10000));
        EXPECT_EQ(tool.runs, runs + 1);
        EXPECT_FALSE(menuShownAtCapture);
    }
}

TEST_F(TrayProgramTest, ASecondCaptureReplacesTheEditorWindow) {
    auto tray = makeTrayProgram();
    captureAndWait(*tray, &TrayProgram::captureScreenshotAndEdit);
    // A QPointer turns null when its object is deleted, which is how the release of the first
    // window is seen below.
    QPointer<tavelo::editor::EditorWindow> first = tray->editorWindow();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->windowTitle(), "Style Screenshot");
    EXPECT_EQ(first->model().originalImage().size(), QSize(320, 200));
    captureAndWait(*tray, &TrayProgram::captureSelectedAreaAndEdit);
    // The replaced window may be deleted on a later turn, so pending deletions have to be run
    // before the check.
    settle();
    EXPECT_FALSE(first) << "the first window is released";
    EXPECT_NE(tray->editorWindow(), nullptr);
    EXPECT_EQ(tool.runs, 2);
}

TEST_F(TrayProgramTest, ACancelledCaptureOpensNothing) {
    tool.writes = false;
    auto tray = makeTrayProgram();
    captureAndWait(*tray, &TrayProgram::captureScreenshotAndEdit);
    // captureEnded still has to come for a cancelled capture, or the wait above would time out.
    EXPECT_EQ(tray->editorWindow(), nullptr);
}

TEST_F(TrayProgramTest, EditingOpensARegularPictureAndSaysWhyForAnythingElse) {
    const QString picture = dir.filePath("picture.png");
    QImage image(64, 40, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picture));
    const QString fifo = dir.filePath("Screenshot.png");
    // A real FIFO with an image's name, so the refusal has to come from the kind of file and not
    // from its extension.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString path;
        std::optional<QString> refusal;
    } cases[] = {
        // Refused without being opened: opening a FIFO would wait for a writer.
        {fifo, "is a FIFO, not a regular file"},
        {dir.filePath("missing.png"), "no such file"},
        {QStringLiteral(TAVELO_FIXTURES_DIR "/truncated.png"),
         "damaged PNG file: the file ends early"},
        {picture, std::nullopt},
    };
    for (const auto& c : cases) {
        auto tray = makeTrayProgram();
        // The outer optional says whether an answer came, the inner one whether it was a refusal:
        // an opened picture answers with an empty inner value.
        std::optional<std::optional<QString>> answer;
        tray->editFile(c.path, [&](const std::optional<QString>& refusal) { answer = refusal; });
        EXPECT_FALSE(answer.has_value())
            << "answered before the file was loaded: " << c.path.toStdString();
        // Loading runs off the GUI thread; a busy machine may take a while to get to it.
        ASSERT_TRUE(tavelo::test::processEventsUntil([&] { return answer.has_value(); },
                                                     std::chrono::seconds(30)))
            << c.path.toStdString();
        EXPECT_EQ(*answer, c.refusal) << c.path.toStdString();
        // A new tray per row makes sure that an editor found here was opened by this row's file.
        EXPECT_EQ(tray->editorWindow() != nullptr, !c.refusal.has_value());
    }
}

TEST_F(TrayProgramTest, CloseAfterHooksFollowTheSettingsAndDragAlwaysCloses) {
    const struct {
        const char* name;
        bool closeOnSave;
        bool closeOnCopy;
        void (*hook)(tavelo::styling::StyleModel&);
        bool closes;
    } cases[] = {
        {"save, setting on", true, true, [](auto& m) { m.onSave(); }, true},
        {"save, setting off", false, true, [](auto& m) { m.onSave(); }, false},
        {"copy, setting on", true, true, [](auto& m) { m.onCopy(); }, true},
        {"copy, setting off", true, false, [](auto& m) { m.onCopy(); }, false},
        {"drag, settings off", false, false, [](auto& m) { m.onDrag(); }, true},
    };
    for (const auto& c : cases) {
        store.setBool("closeOnSaveEnabled", c.closeOnSave);
        store.setBool("closeOnCopyEnabled", c.closeOnCopy);
        auto tray = makeTrayProgram();
        captureAndWait(*tray, &TrayProgram::captureScreenshotAndEdit);
        ASSERT_NE(tray->editorWindow(), nullptr);
        // Calls the hook itself, with no save, copy or drag behind it, so the result depends on
        // the settings alone.
        c.hook(tray->editorWindow()->model());
        // The hook runs inside the window's own model; destroying the window during that call
        // would pull the model away under it.
        EXPECT_NE(tray->editorWindow(), nullptr) << c.name << ": closed only on a later turn";
        settle();
        EXPECT_EQ(tray->editorWindow() == nullptr, c.closes) << c.name;
    }
}

TEST_F(TrayProgramTest, CtrlSInTheEditorSavesThenClosesItOnlyWhenTheSettingSaysSo) {
    store.setData("saveFolderBookmark4", dir.filePath("Styled").toUtf8());
    for (bool closeOnSave : {true, false}) {
        store.setBool("closeOnSaveEnabled", closeOnSave);
        auto tray = makeTrayProgram();
        captureAndWait(*tray, &TrayProgram::captureScreenshotAndEdit);
        QPointer<tavelo::editor::EditorWindow> window = tray->editorWindow();
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // The second round finds the file of the first still there, so the count is compared with
        // this one: 0 then 1, or 1 then 2.
        const auto before = QDir(dir.filePath("Styled")).entryList(QDir::Files).size();
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        // With the setting on, the window may be gone when this polls, so the pointer is tested
        // before the editor is asked.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !window || !window->editor().exports().isSaving(); }, 30000));
        settle();
        const QStringList files =
            QDir(dir.filePath("Styled")).entryList({"Styled Screenshot *.png"}, QDir::Files);
        EXPECT_EQ(files.size(), before + 1) << closeOnSave;
        EXPECT_EQ(tray->editorWindow() == nullptr, closeOnSave);
        if (!closeOnSave) {
            ASSERT_TRUE(window);
            EXPECT_EQ(window->editor().card().kind(),
                      tavelo::editor::ConfirmationCard::Kind::saved);
        }
    }
}

TEST_F(TrayProgramTest, TheEditorWindowNeverOpensLargerThanTheScreen) {
    auto tray = makeTrayProgram();
    QImage huge(5120, 2880, QImage::Format_RGB32);
    huge.fill(Qt::darkGreen);
    tray->showEditorWindow(huge);
    settle();
    tavelo::editor::EditorWindow* window = tray->editorWindow();
    ASSERT_NE(window, nullptr);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(window->frameGeometry().width(), available.width());
    EXPECT_LE(window->frameGeometry().height(), available.height());
    // A minimum above the available size would force the window past the screen however small its
    // first size was.
    EXPECT_LE(window->minimumWidth(), available.width());
    EXPECT_LE(window->minimumHeight(), available.height());
}

TEST_F(TrayProgramTest, ClosingTheHomeWindowLogsOnTheNextTurn) {
    auto tray = makeTrayProgram();
    tray->showHomeWindow();
    // Started after the first opening, so the log holds the second call's line alone.
    LogCapture log;
    tray->showHomeWindow();
    EXPECT_EQ(log.lines(), QStringList({"🏠 Home window opened"}));
    tray->homeWindow()->close();
    // The tray forgets the window within close(), but the closing line is written on a later turn,
    // which the unchanged count shows.
    EXPECT_EQ(tray->homeWindow(), nullptr);
    EXPECT_EQ(log.lines().size(), 1);
    settle();
    EXPECT_EQ(log.lines().last(), "🏁 Home window closed");
}

// In numbers: 1400 + 100 is 1500, while 600 + 400 is 1000 and is cut to 1040 - 64 = 976; the width
// is capped likewise at 16 less than the available one.
TEST_F(TrayProgramTest, TheEditorWindowFitsOnTheScreen) {
    // Screenshot + (100, 400), at least the editor's 1200 × 840, at most the available area less
    // room for the frame; the minimum never the whole screen.
    EXPECT_EQ(EditorWindow::initialSize({1400, 600}, {1920, 1040}), QSize(1500, 976));
    EXPECT_EQ(EditorWindow::initialSize({800, 300}, {1920, 1040}), QSize(1200, 840));
    EXPECT_EQ(EditorWindow::initialSize({1920, 1080}, {1920, 1040}), QSize(1904, 976));
    EXPECT_EQ(EditorWindow::initialSize({0, 0}, {1920, 1040}), QSize(1200, 840));
    // The cap beats the least size on a small screen: 1366 - 16 = 1350 and 740 - 64 = 676, though
    // 676 is under 840.
    EXPECT_EQ(EditorWindow::initialSize({5120, 2880}, {1366, 740}), QSize(1350, 676));
    // The minimum is 1200 × 840 or four fifths of the available size, whichever is smaller in each
    // direction: 0.8 × 1040 = 832 here, and 0.8 × 1366 = 1092.8, rounded to 1093, below.
    EXPECT_EQ(EditorWindow::minimumSizeFor({1920, 1040}), QSize(1200, 832));
    EXPECT_EQ(EditorWindow::minimumSizeFor({1366, 740}), QSize(1093, 592));
}

// Esc and Ctrl+W close the editor, as they close a document window elsewhere.
// The floating editor never hides the home window the user brings forward: it floats only while
// the home window is not the active one.
TEST_F(TrayProgramTest, TheFloatingEditorStepsBackWhileTheHomeWindowIsActive) {
    auto tray = makeTrayProgram();
    captureAndWait(*tray, &TrayProgram::captureScreenshotAndEdit);
    QPointer<tavelo::editor::EditorWindow> editor = tray->editorWindow();
    ASSERT_NE(editor, nullptr);
    // Floating depends on which window is active, so activation has to have arrived before it is
    // read.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    EXPECT_TRUE(editor->isFloating());

    tray->showHomeWindow();
    ASSERT_NE(tray->homeWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(tray->homeWindow()));
    EXPECT_FALSE(editor->isFloating());
    EXPECT_TRUE(editor->isVisible());

    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    EXPECT_TRUE(editor->isFloating());
}

TEST_F(TrayProgramTest, EscapeAndCtrlWCloseTheEditor) {
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto tray = makeTrayProgram();
        captureAndWait(*tray, &TrayProgram::captureScreenshotAndEdit);
        QPointer<tavelo::editor::EditorWindow> window = tray->editorWindow();
        ASSERT_NE(window, nullptr);
        // Makes the window active inside Qt, so that its shortcuts can match without waiting for
        // the window system.
        QApplication::setActiveWindow(window);
        QTest::keySequence(window, keys);
        settle();
        EXPECT_EQ(tray->editorWindow(), nullptr) << keys.toString().toStdString();
    }
}

// A mark with just its ends set, both inside the 320 × 200 picture; used where an editor needs
// something unsaved.
tavelo::styling::Annotation arrow() {
    tavelo::styling::Annotation a;
    a.start = {10, 10};
    a.end = {120, 90};
    return a;
}

// An editor with unsaved marks stays when the next capture comes, and the new editor opens down
// and right of it; an editor with nothing to lose makes way, as before.
TEST_F(TrayProgramTest, ANewCaptureOpensBesideAnEditorWithUnsavedChanges) {
    auto tray = makeTrayProgram();
    captureAndWait(*tray, &TrayProgram::captureScreenshotAndEdit);
    QPointer<EditorWindow> first = tray->editorWindow();
    ASSERT_TRUE(first);
    first->model().setAnnotations({arrow()});
    captureAndWait(*tray, &TrayProgram::captureScreenshotAndEdit);
    settle();
    ASSERT_TRUE(first) << "the editor with an unsaved arrow was replaced";
    ASSERT_EQ(tray->editorWindows().size(), 2u);
    // editorWindow() gives the latest editor, so the older one is reached through first.
    QPointer<EditorWindow> second = tray->editorWindow();
    EXPECT_NE(second, first);
    EXPECT_EQ(first->model().annotations().size(), 1u);
    EXPECT_GT(second->frameGeometry().left(), first->frameGeometry().left());
    EXPECT_GT(second->frameGeometry().top(), first->frameGeometry().top());

    // Two editors are open: the marked one has to stay and the untouched second one is replaced,
    // so the number remains two.
    captureAndWait(*tray, &TrayProgram::captureScreenshotAndEdit);
    settle();
    EXPECT_FALSE(second) << "the untouched editor stayed";
    EXPECT_TRUE(first);
    EXPECT_EQ(tray->editorWindows().size(), 2u);
}

// Esc steps back (a selected mark is deselected first) and Ctrl+W closes; with unsaved changes
// both ask, and the editor does what the answer says. Save saves the styled image and closes
// only once it is written. An untouched editor closes without a question.
TEST_F(TrayProgramTest, ClosingWithUnsavedChangesAsksAndFollowsTheAnswer) {
    using Answer = EditorWindow::CloseAnswer;
    store.setData("saveFolderBookmark4", dir.filePath("Styled").toUtf8());
    // Off, so that closing in the save row comes from the answer and not from this setting.
    store.setBool("closeOnSaveEnabled", false);
    const struct {
        const char* name;
        bool edited;
        bool selected;
        QKeySequence key;
        Answer answer;
        // Rows that expect no question still carry an answer, one that would give the opposite
        // result if it were asked: cancel would keep an untouched editor open, discard would close
        // the one with a selected mark.
        int questions;
        bool closes;
        int saved;
    } cases[] = {
        {"untouched, Esc", false, false, Qt::Key_Escape, Answer::cancel, 0, true, 0},
        {"untouched, Ctrl+W", false, false, Qt::CTRL | Qt::Key_W, Answer::cancel, 0, true, 0},
        {"a mark selected, Esc", true, true, Qt::Key_Escape, Answer::discard, 0, false, 0},
        {"Esc, cancel", true, false, Qt::Key_Escape, Answer::cancel, 1, false, 0},
        {"Ctrl+W, cancel", true, false, Qt::CTRL | Qt::Key_W, Answer::cancel, 1, false, 0},
        {"Ctrl+W, discard", true, false, Qt::CTRL | Qt::Key_W, Answer::discard, 1, true, 0},
        {"Esc, save", true, false, Qt::Key_Escape, Answer::save, 1, true, 1},
    };
    for (const auto& c : cases) {
        QDir styled(dir.filePath("Styled"));
        // Emptied for every row, so saved can be an absolute count.
        for (const QString& file : styled.entryList(QDir::Files)) {
            styled.remove(file);
        }
        auto tray = makeTrayProgram();
        captureAndWait(*tray, &TrayProgram::captureScreenshotAndEdit);
        QPointer<EditorWindow> window = tray->editorWindow();
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        int questions = 0;
        window->setCloseQuestion([&](EditorWindow&) {
            ++questions;
            return c.answer;
        });
        if (c.edited) {
            window->model().setAnnotations({arrow()});
        }
        if (c.selected) {
            // Selecting comes after setting the marks, since index 0 has to exist by then.
            window->editor().annotations().select(0);
        }
        QTest::keySequence(window, c.key);
        // Passes at once when no save was started; otherwise it waits until the file is written or
        // the window is gone.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !window || !window->editor().exports().isSaving(); }, 30000));
        settle();
        EXPECT_EQ(questions, c.questions) << c.name;
        EXPECT_EQ(!window, c.closes) << c.name;
        EXPECT_EQ(styled.entryList({"Styled Screenshot *.png"}, QDir::Files).size(), c.saved)
            << c.name;
        if (c.selected && window) {
            EXPECT_FALSE(window->editor().annotations().selection()) << c.name;
        }
    }
}

// Quitting asks about each editor's unsaved changes; one kept open keeps the program running.
TEST_F(TrayProgramTest, QuittingAsksAboutUnsavedChanges) {
    auto tray = makeTrayProgram();
    captureAndWait(*tray, &TrayProgram::captureScreenshotAndEdit);
    QPointer<EditorWindow> window = tray->editorWindow();
    ASSERT_TRUE(window);
    window->model().setAnnotations({arrow()});
    // The question captures this variable by reference, so changing it later alters the reply to
    // the second quit attempt.
    auto answer = EditorWindow::CloseAnswer::cancel;
    window->setCloseQuestion([&](EditorWindow&) { return answer; });
    // False tells the caller that an editor was kept and the program must not end.
    EXPECT_FALSE(tray->closeEditorWindows());
    settle();
    EXPECT_TRUE(window);
    answer = EditorWindow::CloseAnswer::discard;
    EXPECT_TRUE(tray->closeEditorWindows());
    settle();
    EXPECT_FALSE(window);
}

// A save writes the picture as it was when it began; a mark added while it is written is still
// unsaved afterwards, and a save with nothing added meanwhile leaves nothing unsaved.
TEST_F(TrayProgramTest, WhatIsEditedWhileASaveIsWrittenStaysUnsaved) {
    store.setData("saveFolderBookmark4", dir.filePath("Styled").toUtf8());
    store.setBool("closeOnSaveEnabled", false);
    for (const bool editMeanwhile : {true, false}) {
        auto tray = makeTrayProgram();
        captureAndWait(*tray, &TrayProgram::captureScreenshotAndEdit);
        QPointer<EditorWindow> window = tray->editorWindow();
        ASSERT_TRUE(window);
        window->model().setAnnotations({arrow()});
        window->editor().exports().saveStyledImage();
        // Makes sure the edit below really falls into the time of writing; a save that had already
        // ended would prove nothing.
        ASSERT_TRUE(window->editor().exports().isSaving());
        if (editMeanwhile) {
            // Two arrows against the one being saved, so the marks differ from what goes into the
            // file.
            window->model().setAnnotations({arrow(), arrow()});
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->editor().exports().isSaving(); }, 30000));
        settle();
        EXPECT_EQ(window->editor().document().hasUnsavedChanges(), editMeanwhile);
    }
}

// The home window is not in its own picture: it steps aside before the screen is read, and is
// back (the same window) once the capture is over, behind an editor the capture opened.
TEST_F(TrayProgramTest, ACaptureFromTheHomeWindowLeavesTheWindowOutOfThePicture) {
    using tavelo::intake::CaptureMode;
    store.setData("saveFolderBookmark4", dir.filePath("Styled").toUtf8());
    auto tray = makeTrayProgram();
    tray->showHomeWindow();
    settle();
    QPointer<tavelo::app::HomeWindow> home = tray->homeWindow();
    ASSERT_TRUE(home);
    // The clipboard row has to come first: both rows use one tray, and an editor opened by the
    // other row would still be open when this one expects none.
    const struct {
        CaptureMode mode;
        bool opensEditor;
    } cases[] = {{CaptureMode::clipboard, false}, {CaptureMode::editScreen, true}};
    for (const auto& c : cases) {
        // Three states: still empty after the capture means the screen was never read, and the
        // comparison with false below fails then too.
        std::optional<bool> shownWhileRead;
        tool.onCapture = [&] { shownWhileRead = home && home->isVisible(); };
        QSignalSpy ended(tray.get(), &TrayProgram::captureEnded);
        tray->captureFromHome(c.mode);
        EXPECT_FALSE(home->isVisible()) << "gone at once, before any capture starts";
        ASSERT_TRUE(ended.wait(10000));
        settle();
        EXPECT_EQ(shownWhileRead, false) << static_cast<int>(c.mode);
        ASSERT_TRUE(home);
        EXPECT_TRUE(home->isVisible()) << static_cast<int>(c.mode);
        EXPECT_EQ(tray->homeWindow(), home.data());
        EXPECT_EQ(tray->editorWindow() != nullptr, c.opensEditor) << static_cast<int>(c.mode);
    }
    // Asked for again while it stepped aside, the one window comes back; no second one opens.
    tray->captureFromHome(CaptureMode::clipboard);
    tray->showHomeWindow();
    EXPECT_EQ(tray->homeWindow(), home.data());
    EXPECT_TRUE(home->isVisible());
}

// Without a tray the home window opens once with the note on how to reach Tavelo; once read,
// a start follows "Show this window after login" again.
TEST_F(TrayProgramTest, WithoutATrayTheWayBackIsSaidOnce) {
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        GTEST_SKIP() << "this platform offers a tray";
    }
    // With this off, a missing tray is the one reason left to open the window.
    store.setBool("showHomeOnLogin", false);
    store.setData("saveFolderBookmark4", dir.filePath("Styled").toUtf8());
    {
        // The scope ends the first tray before the second is made, so the second learns of the
        // dismissed note through what was stored.
        auto tray = makeTrayProgram();
        tray->start();
        settle();
        ASSERT_NE(tray->homeWindow(), nullptr);
        tavelo::home::NoTrayNote* note = tray->homeWindow()->view().noTrayNote();
        EXPECT_TRUE(note->isVisible());
        note->dismissButton()->click();
    }
    // Started after the first run, so the message checked below comes from the second start.
    LogCapture log;
    auto tray = makeTrayProgram();
    tray->start();
    settle();
    EXPECT_EQ(tray->homeWindow(), nullptr);
    EXPECT_TRUE(log.lines().contains("⚠️ No system tray is available; Tavelo keeps running"));
}

}  // namespace
