/*
 * Drives a HomeView against a settings store in a temporary directory and a FakeHomeActions whose
 * calls list records what the view asks of the program. Tests seed the store, build the view, act
 * on its controls, then compare three things: the control's state, the stored value and the
 * recorded calls. Values seeded before construction show up at once; later ones are picked up by
 * refreshSwitches(). The call lists are mostly compared whole, so an extra, missing or reordered
 * call fails a test. The reset test adds a real HotkeyRegistry on top of a recording hot-key
 * service to see what ends up registered.
 */
#include "home/HomeView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "home/AppearancePicker.h"
#include "home/HotkeyRecorderField.h"
#include "home/ToggleSwitch.h"
#include "intake/HotkeyConfig.h"
#include "intake/HotkeyRegistry.h"
#include "platform/hotkeys/GlobalHotkeyService.h"
#include "support/ApplicationEnvironment.h"
#include "support/FakeHomeActions.h"
#include "support/LogCapture.h"
#include "update/RunningVersion.h"

namespace {

using tavelo::home::HomeView;
using tavelo::intake::HotkeyConfig;
using tavelo::intake::HotkeyRegistry;
using tavelo::intake::HotkeyType;
using tavelo::platform::SettingsStore;
using tavelo::test::FakeHomeActions;
using tavelo::test::LogCapture;

// Qt refuses to create a QWidget without a QApplication, so a core or GUI application would not be
// enough here.
TAVELO_TEST_WITH_APPLICATION(QApplication);

// Delivers a left press at the middle of the widget, bypassing the event queue, so its effects can
// be checked as soon as this returns. No release follows: the hot-key text fields react to the
// press alone, while a QPushButton emits clicked on release, which is why the buttons below are
// driven with click() instead.
void click(QWidget* widget) {
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// Built anew for each test, so stored settings and recorded calls do not carry over. The member
// order matters: the store needs the directory's path and the delegate needs the store, and
// destruction runs the other way round.
class HomeViewTest : public testing::Test {
protected:
    QTemporaryDir dir;
    SettingsStore store{dir.filePath("Tavelo.conf")};
    FakeHomeActions delegate{store};
    LogCapture log;
};

TEST_F(HomeViewTest, eachSwitchShowsItsDefaultAndWritesItsKey) {
    const struct {
        const char* key;
        bool defaultValue;
    } switches[] = {
        {"launchAtLoginEnabled", false}, {"showHomeOnLogin", true},
        {"closeOnSaveEnabled", true},    {"closeOnCopyEnabled", true},
        {"playSoundOnScreenshot", true},
    };
    HomeView view(delegate);
    for (const auto& row : switches) {
        const QString key = QString::fromLatin1(row.key);
        tavelo::home::ToggleSwitch* toggle = view.switchFor(key);
        ASSERT_NE(toggle, nullptr) << row.key;
        EXPECT_EQ(toggle->isChecked(), row.defaultValue) << row.key;
        // Showing a default must leave the key absent. This has to be checked before the first
        // click, which writes it.
        EXPECT_FALSE(store.contains(key)) << "defaults are not written: " << row.key;

        toggle->click();
        // The fallback passed in is the opposite of the expected result, so a key that was never
        // written fails the check. For launchAtLoginEnabled the fallback is false and the stored
        // value must be true.
        EXPECT_EQ(store.boolValue(key, row.defaultValue), !row.defaultValue) << row.key;
        // Booleans are kept as the words true and false, not as numbers.
        EXPECT_EQ(store.rawValue(key).toString(), row.defaultValue ? "false" : "true");
        toggle->click();
        // The fallback is inverted again: switching back to the default has to store that value
        // explicitly, not remove the key.
        EXPECT_EQ(store.boolValue(key, !row.defaultValue), row.defaultValue) << row.key;
    }
    // Only the launch-at-login switch runs its handler, with the new value each time.
    EXPECT_EQ(delegate.calls, (QStringList{"launchAtLogin on", "launchAtLogin off"}));
}

TEST_F(HomeViewTest, switchesFollowValuesStoredElsewhere) {
    HomeView view(delegate);
    store.setBool("launchAtLoginEnabled", true);
    // Both values are the opposite of their defaults (false for login, true for the sound), so a
    // switch that ignored the store would be caught.
    store.setBool("playSoundOnScreenshot", false);
    view.refreshSwitches();
    EXPECT_TRUE(view.switchFor("launchAtLoginEnabled")->isChecked());
    EXPECT_FALSE(view.switchFor("playSoundOnScreenshot")->isChecked());
    // Showing a stored value is not a change made by the user.
    EXPECT_TRUE(delegate.calls.isEmpty());
}

TEST_F(HomeViewTest, theAppearanceChoiceShowsWhatIsStoredAndAppliesAChange) {
    using tavelo::platform::AppearanceChoice;
    // Stored before the view exists, so the next check covers what the picker shows on
    // construction, without a refresh.
    store.setString("appearance", "dark");
    HomeView view(delegate);
    tavelo::home::AppearancePicker* picker = view.appearancePicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->choice(), AppearanceChoice::dark);

    // Up from Dark is Light: stored, and the program is told.
    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_Up);
    EXPECT_EQ(picker->choice(), AppearanceChoice::light);
    EXPECT_EQ(store.rawValue("appearance").toString(), "light");
    // The choices run system, light, dark from top to bottom, so this second step up goes from
    // light to system. Choosing system removes the key instead of storing a word for it.
    QTest::keyClick(picker, Qt::Key_Up);
    EXPECT_FALSE(store.contains("appearance")) << "following the desktop is the default";
    // One notification for each of the two key presses, including the one that removed the key.
    EXPECT_EQ(delegate.calls.count("appearanceChanged"), 2);

    // Changed elsewhere, shown when the switches are read again.
    store.setString("appearance", "light");
    view.refreshSwitches();
    EXPECT_EQ(picker->choice(), AppearanceChoice::light);
    EXPECT_EQ(delegate.calls.count("appearanceChanged"), 2) << "showing is not choosing";
}

// Scrolling the page over the picker scrolls the page: the wheel turns it only once the user
// has clicked into it.
TEST_F(HomeViewTest, theWheelTurnsTheAppearanceChoiceOnlyWhenItHasTheFocus) {
    using tavelo::platform::AppearanceChoice;
    HomeView view(delegate);
    view.show();
    view.activateWindow();
    // Keyboard focus is only given to a widget in the active window. Without this wait the
    // hasFocus() check further down could fail for reasons that have nothing to do with the
    // picker.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    tavelo::home::AppearancePicker* picker = view.appearancePicker();
    const QPointF at(picker->width() / 2.0, picker->height() / 2.0);
    auto wheelDown = [&] {
        // An angle delta of -120 is one notch of an ordinary mouse wheel, turned downwards; the
        // empty pixel delta marks it as coming from a wheel rather than a touchpad.
        QWheelEvent wheel(at, picker->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(picker, &wheel);
        // The accepted flag tells whether the event was consumed. An ignored wheel event is what
        // Qt passes on to the parent widgets.
        return wheel.isAccepted();
    };
    // Takes the focus away from the picker, in case it received it when the window was activated.
    view.setFocus();
    EXPECT_FALSE(wheelDown()) << "left to the scroll area";
    EXPECT_EQ(picker->choice(), AppearanceChoice::system);
    EXPECT_FALSE(store.contains("appearance"));

    picker->setFocus();
    ASSERT_TRUE(picker->hasFocus());
    // The same event as before now moves one step down, from system to light; only the focus
    // differs.
    wheelDown();
    EXPECT_EQ(picker->choice(), AppearanceChoice::light);
    EXPECT_EQ(store.rawValue("appearance").toString(), "light");
}

TEST_F(HomeViewTest, hotkeyRowsShowTheStoredCombinationsOrTheirDefaults) {
    // Key code 0 is the A key, a valid code and not a sign of an unset hot key. The modifiers
    // 0x1100 are Ctrl (0x100) plus Super (0x1000), hence Ctrl+Super+A below.
    store.setData("clipboardScreenshotHotkey", HotkeyConfig{0, 0x1100}.encoded());
    // Has a key code but no modifiers. Such a value is rejected as a whole, so the row falls back
    // to its complete default, Ctrl+Shift+8, and does not combine the stored key with default
    // modifiers.
    store.setData("selectAreaScreenshotHotkey", QByteArray("{\"keyCode\": 3}"));
    HomeView view(delegate);
    EXPECT_EQ(view.recorderField(HotkeyType::screenshot)->textField()->text(), "Ctrl+Shift+6");
    EXPECT_EQ(view.recorderField(HotkeyType::clipboard)->textField()->text(), "Ctrl+Super+A");
    EXPECT_EQ(view.recorderField(HotkeyType::selectArea)->textField()->text(), "Ctrl+Shift+8");
    // The undecodable value stays as it was stored, and nothing was applied.
    EXPECT_EQ(store.data("selectAreaScreenshotHotkey"), QByteArray("{\"keyCode\": 3}"));
    EXPECT_TRUE(delegate.calls.isEmpty());
}

TEST_F(HomeViewTest, onAppearChecksForUpdatesThenCopiesTheLoginStatusThenShowsTheFolder) {
    HomeView view(delegate);
    // Constructing the view does not look up the folder; the path stays empty until onHomeAppear()
    // runs.
    EXPECT_EQ(view.saveFolderPath(), QString());
    view.onHomeAppear();
    EXPECT_EQ(delegate.calls, (QStringList{"startUpdateCheck " + tavelo::update::runningVersion(),
                                           "copyLaunchAtLoginStatus", "resolveSaveFolder"}));
    // With no folder to resolve, saveFolderPath() returns the text shown to the user, so its
    // result is not necessarily a usable path.
    EXPECT_EQ(view.saveFolderPath(), "No folder selected");
    EXPECT_EQ(view.findChild<QLabel*>("saveFolderPath")->text(), "No folder selected");

    // The folder is resolved again on each appearance, so a change made in between shows up
    // without rebuilding the view.
    delegate.folder = dir.path();
    view.onHomeAppear();
    EXPECT_EQ(view.saveFolderPath(), dir.path());
}

TEST_F(HomeViewTest, choosingASaveLocationShowsTheResolvedFolder) {
    HomeView view(delegate);
    delegate.chosenFolder = dir.path();
    view.findChild<QPushButton*>("chooseSaveLocation")->click();
    // The prompt comes first and the folder is then resolved, so the label shows the resolved
    // result. Comparing the whole list also shows that construction made no calls.
    EXPECT_EQ(delegate.calls, (QStringList{"promptForSaveFolder", "resolveSaveFolder"}));
    EXPECT_EQ(view.saveFolderPath(), dir.path());
    EXPECT_EQ(log.lines(), QStringList{"Updated saveFolderPath: " + dir.path()});

    // Cancelled: the earlier folder stays.
    delegate.chosenFolder.reset();
    // Calls the slot behind the button directly. The prompt now yields nothing, and that must not
    // replace the shown path with the placeholder.
    view.chooseSaveLocation();
    EXPECT_EQ(view.saveFolderPath(), dir.path());
}

TEST_F(HomeViewTest, clickingASecondFieldTakesOverTheListening) {
    HomeView view(delegate);
    view.resize(500, 900);
    view.show();
    auto* first = view.recorderField(HotkeyType::screenshot);
    auto* second = view.recorderField(HotkeyType::clipboard);
    // A single click only marks the field as listening; it does not yet record keys.
    click(first->textField());
    EXPECT_EQ(view.currentlyListeningType(), HotkeyType::screenshot);
    EXPECT_TRUE(first->isListening());
    click(second->textField());
    EXPECT_EQ(view.currentlyListeningType(), HotkeyType::clipboard);
    // The view keeps one listening type for all rows, so marking the second field ends the first
    // one's listening without a click on the first. The fully transparent border (alpha 0) shows
    // that the first field was repainted as well.
    EXPECT_FALSE(first->isListening());
    EXPECT_EQ(first->textField()->borderColor().alpha(), 0);
    EXPECT_EQ(second->textField()->borderColor().alpha(), 255);
}

TEST_F(HomeViewTest, aRecordedCombinationIsAppliedThroughTheRowsUpdate) {
    HomeView view(delegate);
    view.show();
    auto* field = view.recorderField(HotkeyType::selectArea);
    click(field->textField());
    // The first click marks the field and the second arms it, which is needed before a key is
    // recorded.
    click(field->textField());
    // Ctrl (0x100) and Shift (0x200) add up to the expected flags 0x300, and the 4 key has code
    // 21. The row's default is code 28 with the same flags, so only the key code changes, which
    // accounts for the single extra call from the row.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_4, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(field->textField(), &down);
    // The field applies it, and so does the row for the key code that changed.
    const QString line = FakeHomeActions::updateLine("selectArea", 21, 0x300);
    EXPECT_EQ(delegate.calls, (QStringList{line, line}));
    EXPECT_EQ(view.currentlyListeningType(), std::nullopt);
}

// Registers for real through the registry, with the hot-key service recording.
class RecordingHotkeys : public tavelo::platform::GlobalHotkeyService {
public:
    Handle registerHotkey(quint32 keyCode, quint32 modifierFlags, const QString&,
                          quint32) override {
        // Handles only grow and the map is ordered by handle, so registered() lists the live
        // combinations in the order they were registered.
        live[next] = HotkeyConfig{keyCode, modifierFlags};
        ++registrations;
        return next++;
    }
    // Erasing a handle that is not in the map does nothing, so a repeated unregister goes
    // unnoticed here.
    void unregisterHotkey(Handle handle) override { live.erase(handle); }
    std::vector<HotkeyConfig> registered() const {
        std::vector<HotkeyConfig> result;
        for (const auto& [handle, config] : live) {
            result.push_back(config);
        }
        return result;
    }
    std::map<Handle, HotkeyConfig> live;
    // A handle is not reused after it is unregistered, so an old one cannot remove a newer
    // registration. Zero is not handed out.
    Handle next = 1;
    int registrations = 0;
};

// Records each of the three updates through the base class and then passes it on to the registry,
// so a test can check both the calls and their effect. The text capture's update is not
// overridden, so this class does not forward it. The registry is held by reference and must
// outlive the delegate.
class RegistryDelegate : public FakeHomeActions {
public:
    RegistryDelegate(SettingsStore& store, HotkeyRegistry& registry)
        : FakeHomeActions(store), registry_(registry) {}
    void updateScreenshotHotkey(quint32 keyCode, quint32 modifierFlags) override {
        FakeHomeActions::updateScreenshotHotkey(keyCode, modifierFlags);
        registry_.updateScreenshotHotkey(keyCode, modifierFlags);
    }
    void updateClipboardHotkey(quint32 keyCode, quint32 modifierFlags) override {
        FakeHomeActions::updateClipboardHotkey(keyCode, modifierFlags);
        registry_.updateClipboardHotkey(keyCode, modifierFlags);
    }
    void updateSelectAreaHotkey(quint32 keyCode, quint32 modifierFlags) override {
        FakeHomeActions::updateSelectAreaHotkey(keyCode, modifierFlags);
        registry_.updateSelectAreaHotkey(keyCode, modifierFlags);
    }

private:
    HotkeyRegistry& registry_;
};

TEST_F(HomeViewTest, resetAppliesTheDefaultsAndRegistersThemAgain) {
    // The declaration order is deliberate: the registry uses the service, the delegate uses the
    // registry and the view uses the delegate, so each is destroyed before what it depends on.
    RecordingHotkeys service;
    HotkeyRegistry registry(store, service);
    store.setData("customScreenshotHotkey", HotkeyConfig{25, 0x100}.encoded());
    store.setData("selectAreaScreenshotHotkey", HotkeyConfig{28, 0x800}.encoded());
    // Registers the customised combinations first, so the reset has live registrations to replace.
    registry.registerHotkeys();
    RegistryDelegate withRegistry(store, registry);
    HomeView view(withRegistry);
    EXPECT_EQ(view.recorderField(HotkeyType::screenshot)->textField()->text(), "Ctrl+9");

    view.findChild<QPushButton*>("resetHotkeys")->click();

    const std::vector<HotkeyConfig> defaults{{22, 0x300}, {26, 0x300}, {28, 0x300}};
    // The comparison covers order and count: an old combination that was not unregistered, or a
    // default registered twice, would appear as an extra entry.
    EXPECT_EQ(service.registered(), defaults);
    for (HotkeyType type :
         {HotkeyType::screenshot, HotkeyType::clipboard, HotkeyType::selectArea}) {
        // The clipboard key was not seeded, so reading it here shows that the reset stores
        // defaults even where nothing was stored. Dereferencing the result relies on the key being
        // present.
        EXPECT_EQ(HotkeyConfig::decoded(*store.data(HotkeyRegistry::settingsKey(type))),
                  HotkeyRegistry::defaultConfig(type));
    }
    EXPECT_EQ(view.recorderField(HotkeyType::screenshot)->textField()->text(), "Ctrl+Shift+6");
    EXPECT_EQ(view.recorderField(HotkeyType::selectArea)->textField()->text(), "Ctrl+Shift+8");
    // The text capture starts unset: shown as such, stored, never registered.
    EXPECT_EQ(view.recorderField(HotkeyType::textFromArea)->textField()->text(), "None");
    // The four updates in order, then once more for each value the reset changed.
    EXPECT_EQ(withRegistry.calls.mid(0, 4),
              (QStringList{FakeHomeActions::updateLine("screenshot", 22, 0x300),
                           FakeHomeActions::updateLine("clipboard", 26, 0x300),
                           FakeHomeActions::updateLine("selectArea", 28, 0x300),
                           FakeHomeActions::updateLine("textFromArea",
                                                       HotkeyConfig::unassignedKeyCode, 0)}));
    // The screenshot goes from 25 with 0x100 to 22 with 0x300, two changed values; the select-area
    // key stays 28 and only its modifiers change from 0x800 to 0x300, one value. The clipboard and
    // text capture already show their defaults and add nothing, which gives 4 + 2 + 1 = 7.
    EXPECT_EQ(withRegistry.calls.size(), 4 + 2 + 1);

    // Also when everything already is the default.
    withRegistry.calls.clear();
    view.resetHotkeys();
    // No value changes this time, so the rows add no calls, yet the four updates are still made
    // unconditionally.
    EXPECT_EQ(withRegistry.calls.size(), 4);
    EXPECT_EQ(service.registered(), defaults);
}

}  // namespace
