// The home window's own ways in: each hot key's real state with the one action that mends it,
// the capture buttons, and the one-time note for desktops without a tray.
#include "home/HomeView.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "home/CaptureButtons.h"
#include "home/DesktopShortcutsConsent.h"
#include "home/HotkeyRecorderField.h"
#include "home/HotkeyStatusLine.h"
#include "home/NoTrayNote.h"
#include "intake/HotkeyConfig.h"
#include "intake/HotkeyRegistry.h"
#include "platform/hotkeys/GlobalHotkeyService.h"
#include "support/ApplicationEnvironment.h"
#include "support/FakeHomeActions.h"
#include "support/LogCapture.h"

namespace {

using tavelo::home::HomeView;
using tavelo::home::HotkeyStatusLine;
using tavelo::intake::CaptureMode;
using tavelo::intake::HotkeyConfig;
using tavelo::intake::HotkeyRegistry;
using tavelo::intake::HotkeyType;
using tavelo::platform::GlobalHotkeyService;
using tavelo::platform::HotkeyRemedy;
using tavelo::platform::HotkeyState;
using tavelo::platform::HotkeyStatus;
using tavelo::platform::SettingsStore;
using tavelo::test::FakeHomeActions;

TAVELO_TEST_WITH_APPLICATION(QApplication);

// A desktop's hot-key service whose answers the test sets, name by name.
class ScriptedHotkeys : public GlobalHotkeyService {
public:
    // Each registration gets a fresh handle, counting up from 1, and the key and name are ignored.
    // Registering therefore never fails here, and what a row shows depends only on what status()
    // answers.
    Handle registerHotkey(quint32, quint32, const QString&, quint32) override { return next++; }
    void unregisterHotkey(Handle) override {}
    // A name the test has not scripted counts as working with no remedy, which is the state whose
    // row stays hidden. A test needs to script only the keys it wants to see.
    HotkeyStatus status(const QString& name) const override {
        const auto found = statuses.find(name);
        return found == statuses.end() ? HotkeyStatus{HotkeyState::working, HotkeyRemedy::none, {}}
                                       : found->second;
    }
    // Remedies are only written down, in order, so a test can tell both that a button reached the
    // service and that nothing reached it too early.
    void applyRemedy(HotkeyRemedy remedy) override { applied.push_back(remedy); }

    // As a backend does when the desktop answers.
    void answer(const QString& name, const HotkeyStatus& status) {
        // The map is filled before the signal goes out, so a slot that calls status() from inside
        // statusChanged already reads the new answer.
        statuses[name] = status;
        emit statusChanged(name);
    }

    // Open to the tests so that a state can be put in place without a signal, as if it had been
    // known before the view existed. answer() is the way to report a change.
    std::map<QString, HotkeyStatus> statuses;
    std::vector<HotkeyRemedy> applied;
    Handle next = 1;
};

// The service knows this key by name and the view by type: an answer under this name shows in the
// row of HotkeyType::screenshot.
const QString editKey = QStringLiteral("take-screenshot-and-edit");

// A real view over a real registry and settings store; only the desktop's service and the actions
// behind the view are doubles.
class HomeViewHotkeyStatusTest : public testing::Test {
protected:
    // The keys are registered before a test builds its view. The delegate gets a plain pointer,
    // which stays good because the registry is declared before the delegate and so is destroyed
    // after it.
    HomeViewHotkeyStatusTest() {
        registry.registerHotkeys();
        delegate.registry = &registry;
    }

    // The consent question the view opened, once the event loop has shown it.
    static QMessageBox* openQuestion() {
        // The view does not hand out its message box, so it is looked up among the top-level
        // widgets by object name. The visibility check passes over a box that has been answered
        // and hidden but still exists.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget);
                box && box->objectName() == "desktopShortcutsConsent" && box->isVisible()) {
                return box;
            }
        }
        return nullptr;
    }

    // The text must match exactly. Null comes back when no button has it, so callers check before
    // they click.
    static QPushButton* buttonNamed(QMessageBox* box, const QString& text) {
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == text) {
                return qobject_cast<QPushButton*>(button);
            }
        }
        return nullptr;
    }

    // The order of these members matters: the store's path comes from the directory, and the
    // registry holds on to the store and the service. Destruction runs in reverse, so each
    // outlives what was built on it.
    QTemporaryDir dir;
    SettingsStore store{dir.filePath("Tavelo.conf")};
    ScriptedHotkeys service;
    HotkeyRegistry registry{store, service};
    FakeHomeActions delegate{store};
    tavelo::test::LogCapture log;
};

TEST_F(HomeViewHotkeyStatusTest, eachStateShowsItsWordsAndItsOneAction) {
    // The state alone does not settle the words or the button. Unavailable reads "Not available on
    // this desktop" with no remedy but "This keyboard has no such key" with recordAnother, and
    // taken offers either recording or the KDE settings. The third status field supplies the key
    // named in the message, as in "Works as Ctrl+Alt+9".
    const struct {
        const char* what;
        HotkeyStatus status;
        QString message;  // empty: the line is hidden
        QString action;   // empty: no button
    } cases[] = {
        {"working says nothing", {HotkeyState::working, HotkeyRemedy::none, {}}, {}, {}},
        {"working as bound elsewhere",
         {HotkeyState::working, HotkeyRemedy::openDesktopSettings, "Ctrl+Alt+9"},
         "Works as Ctrl+Alt+9 (set in the desktop's settings).",
         "Open KDE Shortcut Settings"},
        {"waiting", {HotkeyState::pending, HotkeyRemedy::none, {}}, "Waiting for the desktop…", {}},
        {"taken",
         {HotkeyState::taken, HotkeyRemedy::recordAnother, {}},
         "Taken by another program.",
         "Record another key"},
        {"not on this desktop",
         {HotkeyState::unavailable, HotkeyRemedy::none, {}},
         "Not available on this desktop. Use the buttons under Capture.",
         {}},
        {"no such key",
         {HotkeyState::unavailable, HotkeyRemedy::recordAnother, {}},
         "This keyboard has no such key.",
         "Record another key"},
        {"GNOME set-up",
         {HotkeyState::needsSetup, HotkeyRemedy::setUpInDesktop, {}},
         "Needs a one-time set-up.",
         "Set up in GNOME…"},
        {"KDE settings",
         {HotkeyState::taken, HotkeyRemedy::openDesktopSettings, {}},
         "Taken by another program.",
         "Open KDE Shortcut Settings"},
    };
    // One view serves all the cases, so each answer must also clear what the last one left:
    // "waiting" has to take away the settings button that the case before it showed.
    HomeView view(delegate);
    // isVisible() is true only when every parent is shown too, so without this each visibility
    // check would read false.
    view.show();
    HotkeyStatusLine* line = view.statusLine(HotkeyType::screenshot);
    ASSERT_NE(line, nullptr);
    for (const auto& c : cases) {
        // Told after the view is up, as a desktop answers late.
        service.answer(editKey, c.status);
        // No events are processed after the answer, so the row has to be up to date by the time
        // the signal returns.
        EXPECT_EQ(line->isVisible(), !c.message.isEmpty() || !c.action.isEmpty()) << c.what;
        EXPECT_EQ(line->messageLabel()->text(), c.message) << c.what;
        EXPECT_EQ(line->actionButton()->isVisible(), !c.action.isEmpty()) << c.what;
        if (!c.action.isEmpty()) {
            EXPECT_EQ(line->actionButton()->text(), c.action) << c.what;
        }
        // The other rows are not touched by this key's news.
        EXPECT_FALSE(view.statusLine(HotkeyType::clipboard)->isVisible()) << c.what;
    }
}

TEST_F(HomeViewHotkeyStatusTest, theStateShownAtOpeningIsTheOneAlreadyKnown) {
    // Written straight into the map, with no signal: the view can learn of it only by asking for
    // the status itself.
    service.statuses[QStringLiteral("copy-screenshot")] = {
        HotkeyState::taken, HotkeyRemedy::recordAnother, {}};
    // A key that is not set is never reported, whatever the service would say about its name.
    service.statuses[QStringLiteral("copy-text-from-area")] = {
        HotkeyState::taken, HotkeyRemedy::recordAnother, {}};
    HomeView view(delegate);
    view.show();
    EXPECT_EQ(view.statusLine(HotkeyType::clipboard)->messageLabel()->text(),
              "Taken by another program.");
    EXPECT_FALSE(view.statusLine(HotkeyType::textFromArea)->isVisible());
    EXPECT_FALSE(view.statusLine(HotkeyType::screenshot)->isVisible());
}

TEST_F(HomeViewHotkeyStatusTest, recordAnotherKeyArmsThatRowsRecorder) {
    HomeView view(delegate);
    view.show();
    service.answer(QStringLiteral("select-area"),
                   {HotkeyState::taken, HotkeyRemedy::recordAnother, {}});
    // The click must do two things, checked separately below: the view notes which type is
    // listening, and that row's field is armed.
    view.statusLine(HotkeyType::selectArea)->actionButton()->click();
    EXPECT_EQ(view.currentlyListeningType(), HotkeyType::selectArea);
    EXPECT_TRUE(view.recorderField(HotkeyType::selectArea)->isArmed());

    // The recorded key is applied as any recorded key is.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_9, Qt::ControlModifier | Qt::AltModifier);
    QApplication::sendEvent(view.recorderField(HotkeyType::selectArea)->textField(), &press);
    // Ctrl+Alt+9 arrives as key code 25 with modifiers 0x900, the same modifier value that the
    // GNOME test below uses for Ctrl+Alt+T.
    EXPECT_TRUE(delegate.calls.contains(FakeHomeActions::updateLine("selectArea", 25, 0x900)));
    EXPECT_TRUE(service.applied.empty()) << "recording is the view's own business";
}

TEST_F(HomeViewHotkeyStatusTest, kdeSettingsOpenAtOnceWithoutAQuestion) {
    HomeView view(delegate);
    view.show();
    service.answer(editKey, {HotkeyState::taken, HotkeyRemedy::openDesktopSettings, {}});
    view.statusLine(HotkeyType::screenshot)->actionButton()->click();
    // Exactly one remedy, and it is there as soon as click() returns.
    EXPECT_EQ(service.applied, std::vector<HotkeyRemedy>{HotkeyRemedy::openDesktopSettings});
    EXPECT_EQ(openQuestion(), nullptr);
}

// GNOME's shortcut list belongs to the user: nothing is added without a yes, and the question
// names every shortcut exactly as it will be added.
TEST_F(HomeViewHotkeyStatusTest, gnomeSetUpAsksFirstAndSaysWhatItAdds) {
    // This key is not set by default; giving it one is what puts a fourth entry in the question.
    registry.updateHotkey(HotkeyType::textFromArea, 17, 0x900);  // Ctrl+Alt+T
    HomeView view(delegate);
    view.show();
    // Only three names ask for set-up. The fourth key still answers as working, yet the question
    // lists it along with the others.
    for (const char* name : {"take-screenshot-and-edit", "copy-screenshot", "select-area"}) {
        service.answer(QLatin1String(name),
                       {HotkeyState::needsSetup, HotkeyRemedy::setUpInDesktop, {}});
    }

    // Cancel has to come first. The list of applied remedies is not cleared between rounds, so a
    // yes in the first round would break the "nothing before the answer" check in the second.
    const struct {
        const char* answer;
        std::vector<HotkeyRemedy> applied;
    } answers[] = {
        {"Cancel", {}},
        {"Add Shortcuts", {HotkeyRemedy::setUpInDesktop}},
    };
    for (const auto& a : answers) {
        view.statusLine(HotkeyType::clipboard)->actionButton()->click();
        QMessageBox* box = nullptr;
        // The lambda stores the box as well as testing for it, so once the wait succeeds the
        // pointer is ready to use.
        ASSERT_TRUE(tavelo::test::processEventsUntil([&] { return (box = openQuestion()); }))
            << a.answer;
        const QString program = QCoreApplication::applicationFilePath();
        // Only the text before the first blank line is compared, which is the list of shortcuts. A
        // single arg() call fills in all four %1 places with the program's path.
        EXPECT_EQ(box->informativeText().section("\n\n", 0, 0),
                  QStringLiteral("• Tavelo: Take Screenshot and Edit (Ctrl+Shift+6)\n"
                                 "    runs %1 capture edit\n"
                                 "• Tavelo: Copy to Clipboard (Ctrl+Shift+7)\n"
                                 "    runs %1 capture clipboard\n"
                                 "• Tavelo: Select Area (Ctrl+Shift+8)\n"
                                 "    runs %1 capture area\n"
                                 "• Tavelo: Copy Text from Area (Ctrl+Alt+T)\n"
                                 "    runs %1 capture text")
                      .arg(program));
        EXPECT_TRUE(service.applied.empty()) << "nothing before the answer";
        // Cancel is found by its standard role, so its label does not matter. The agreeing button
        // is found by the text the consent class itself exports; "Add Shortcuts" in the table only
        // picks the branch and labels failures.
        QAbstractButton* button =
            QString::fromUtf8(a.answer) == "Cancel"
                ? box->button(QMessageBox::Cancel)
                : buttonNamed(box, tavelo::home::DesktopShortcutsConsent::agreeText);
        ASSERT_NE(button, nullptr) << a.answer;
        button->click();
        EXPECT_EQ(service.applied, a.applied) << a.answer;
    }
}

TEST_F(HomeViewHotkeyStatusTest, eachCaptureButtonAsksForItsCapture) {
    const struct {
        CaptureMode mode;
        QString title;
    } buttons[] = {
        {CaptureMode::editScreen, "Take Screenshot and Edit"},
        {CaptureMode::clipboard, "Copy to Clipboard"},
        {CaptureMode::selectArea, "Select Area"},
        {CaptureMode::textFromArea, "Copy Text from Area"},
    };
    HomeView view(delegate);
    for (const auto& b : buttons) {
        // Cleared on each round so that the comparison below sees this click alone.
        delegate.calls.clear();
        QPushButton* button = view.captureButtons()->button(b.mode);
        ASSERT_NE(button, nullptr) << b.title.toStdString();
        EXPECT_EQ(button->text(), b.title);
        button->click();
        // The whole list is compared, so a second call or a different mode fails too. The mode is
        // logged as its enum number.
        EXPECT_EQ(delegate.calls,
                  QStringList{QStringLiteral("capture %1").arg(static_cast<int>(b.mode))});
    }
}

TEST_F(HomeViewHotkeyStatusTest, theNoTrayNoteIsShownUntilDismissedAndThenNeverAgain) {
    {
        // The inner scope destroys the first view before the next is built, so the dismissal can
        // carry over only through the store.
        HomeView view(delegate);
        view.show();
        EXPECT_FALSE(view.noTrayNote()->isVisible()) << "only where there is no tray";
        view.showNoTrayNote();
        ASSERT_TRUE(view.noTrayNote()->isVisible());
        EXPECT_FALSE(store.contains("noTrayNoteSeen")) << "shown is not yet read";
        view.noTrayNote()->dismissButton()->click();
        EXPECT_FALSE(view.noTrayNote()->isVisible());
        EXPECT_EQ(store.rawValue("noTrayNoteSeen").toString(), "true");
    }
    HomeView later(delegate);
    later.show();
    // The same call that showed the note in the first view now has to do nothing, because the
    // stored mark is found.
    later.showNoTrayNote();
    EXPECT_FALSE(later.noTrayNote()->isVisible());
}

}  // namespace
