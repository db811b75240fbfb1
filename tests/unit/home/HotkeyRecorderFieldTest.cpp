/*
 * Takes a hot-key field through its states: a first click marks it as listening, a second arms it,
 * and the next key with its modifiers is recorded, applied through the delegate and ends both
 * states. Marking belongs to the owner, played here by the fixture's current value and the
 * callbacks around it, while arming belongs to the field, so the two can diverge. Events are sent
 * synchronously, and tests then compare the shown text, border, stored combination, log lines and
 * delegate calls.
 */
#include "home/HotkeyRecorderField.h"
#include "intake/HotkeyConfig.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "home/ClickableTextField.h"
#include "support/ApplicationEnvironment.h"
#include "support/FakeHomeActions.h"
#include "support/LogCapture.h"

namespace {

using tavelo::home::ClickableTextField;
using tavelo::home::HotkeyRecorderField;
using tavelo::intake::HotkeyType;
using tavelo::test::FakeHomeActions;
using tavelo::test::LogCapture;

TAVELO_TEST_WITH_APPLICATION(QApplication);

bool isBlue(const QColor& color) {
    // QColor::name() leaves out the alpha channel, so a transparent border of the same blue would
    // pass without the second check.
    return color.name() == u"#007aff" && color.alpha() == 255;
}

void click(QWidget* widget) {
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// A key as the platform delivers it: first offered as a shortcut override, then pressed.
void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // All three events go to the same target even if an earlier one changes the field's state. One
    // call may therefore arm a field or record a key, but must not do both.
    QKeyEvent shortcut(QEvent::ShortcutOverride, key, modifiers);
    QApplication::sendEvent(target, &shortcut);
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &up);
}

// The owner's side of the contract: which field listens.
class RecorderFieldTest : public testing::Test {
protected:
    RecorderFieldTest() {
        // The window becomes the field's parent and owns it, so the fixture has no delete of its
        // own.
        field = new HotkeyRecorderField(HotkeyType::screenshot,
                                        listeningFor(HotkeyType::screenshot), &delegate, &window);
        // Key code 22 is the 6 key and 0x300 is Ctrl plus Shift, so each test starts from
        // Ctrl+Shift+6.
        field->setCombination(22, 0x300);
        window.resize(200, 60);
        field->setGeometry(10, 10, 100, 30);
        window.show();
        // A widget reports focus only inside the active window, and several tests check
        // hasFocus().
        QApplication::setActiveWindow(&window);
    }

    // Builds the callbacks for one hot-key type on top of the shared current value, so several
    // fields can compete for the listening. They capture the fixture, which outlives the fields
    // because its window owns them.
    HotkeyRecorderField::Listening listeningFor(HotkeyType type) {
        HotkeyRecorderField::Listening listening;
        listening.get = [this, type] { return current == type; };
        listening.set = [this, type](bool value) {
            if (value) {
                current = type;
            } else if (current == type) {
                current.reset();
            }
        };
        listening.onStartListening = [this, type] { current = type; };
        return listening;
    }

    ClickableTextField* text() const { return field->textField(); }

    QTemporaryDir dir;
    tavelo::platform::SettingsStore store{dir.filePath("Tavelo.conf")};
    FakeHomeActions delegate{store};
    std::optional<HotkeyType> current;
    // Declared after the store, the delegate and current, so the window and the fields in it are
    // destroyed while those still exist.
    QWidget window;
    HotkeyRecorderField* field;
    LogCapture log;
};

TEST_F(RecorderFieldTest, firstClickMarksSecondArmsAndAKeyIsRecordedAndApplied) {
    EXPECT_EQ(text()->text(), QStringLiteral("Ctrl+Shift+6"));
    EXPECT_EQ(text()->borderColor().alpha(), 0);

    // Marked and armed look different: only armed, the field is filled with the blue tint.
    const auto middle = [this] {
        const QImage shot = text()->grab().toImage();
        // Samples near the left edge at half height, to see the fill rather than the border.
        return shot.pixelColor(6, shot.height() / 2);
    };
    const QColor unmarked = middle();

    click(text());
    EXPECT_EQ(current, HotkeyType::screenshot);
    EXPECT_FALSE(field->isArmed());
    EXPECT_TRUE(isBlue(text()->borderColor()));
    // Press and release together must log once, and the first click must not log the start of
    // listening.
    EXPECT_EQ(log.lines(), QStringList{"ClickableTextField mouseDown: will invoke onClick"});
    EXPECT_EQ(middle(), unmarked);

    log.clear();
    click(text());
    EXPECT_TRUE(field->isArmed());
    // Only a difference from the unmarked pixel is required, so the exact shade of the tint may
    // change.
    EXPECT_NE(middle(), unmarked);
    EXPECT_EQ(log.lines(), (QStringList{"ClickableTextField mouseDown: will invoke onClick",
                                        "Start listening for hotkey"}));

    press(text(), Qt::Key_9, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(field->isArmed());
    // Recording also gives the listening back to the owner through the set callback.
    EXPECT_FALSE(current.has_value());
    EXPECT_EQ(field->keyCode(), 25u);
    EXPECT_EQ(field->modifierFlags(), 0x300u);
    EXPECT_EQ(text()->text(), QStringLiteral("Ctrl+Shift+9"));
    EXPECT_EQ(text()->borderColor().alpha(), 0);
    EXPECT_EQ(middle(), unmarked);
    // There is just one call, since no HomeView row is present to repeat it.
    EXPECT_EQ(delegate.calls, QStringList{FakeHomeActions::updateLine("screenshot", 25, 0x300)});
}

TEST_F(RecorderFieldTest, everyKeyIsAcceptedWhileArmedEscapeReturnAndSpaceIncluded) {
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 keyCode;
        quint32 modifierFlags;
        const char* shown;
    } cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, 53, 0, "Esc"},
        {Qt::Key_Return, Qt::NoModifier, 36, 0, "Return"},
        {Qt::Key_Space, Qt::NoModifier, 49, 0, "Space"},
        {Qt::Key_A, Qt::AltModifier | Qt::MetaModifier, 0, 0x1800, "Alt+Super+A"},
        {Qt::Key_F5, Qt::ShiftModifier, 96, 0x200, "Shift+F5"},
    };
    // The same field is reused, so each pass also shows that it can be armed again after a
    // recording. Alt (0x800) plus Super (0x1000) gives 0x1800 in the A case, whose key code 0 has
    // to count as a real key.
    for (const auto& c : cases) {
        click(text());
        click(text());
        ASSERT_TRUE(field->isArmed());
        press(text(), c.key, c.modifiers);
        EXPECT_EQ(field->keyCode(), c.keyCode) << c.shown;
        EXPECT_EQ(field->modifierFlags(), c.modifierFlags) << c.shown;
        EXPECT_EQ(text()->text(), QString::fromUtf8(c.shown));
        EXPECT_FALSE(field->isArmed());
    }
}

// Only the text capture, which starts unset, can be cleared again; elsewhere Backspace is a key.
TEST_F(RecorderFieldTest, backspaceClearsTheTextCaptureOnly) {
    auto* textField = new HotkeyRecorderField(
        HotkeyType::textFromArea, listeningFor(HotkeyType::textFromArea), &delegate, &window);
    textField->setCombination(17, 0x900);
    textField->setGeometry(10, 30, 100, 30);
    // A child added after its window was shown stays hidden until it is shown itself.
    textField->show();
    for (const int key : {Qt::Key_Backspace, Qt::Key_Delete}) {
        // Restores an assigned combination for each key. Without this the Delete pass would start
        // from an already cleared field and prove nothing.
        textField->setCombination(17, 0x900);
        click(textField->textField());
        click(textField->textField());
        ASSERT_TRUE(textField->isArmed());
        press(textField->textField(), key);
        EXPECT_EQ(textField->keyCode(), tavelo::intake::HotkeyConfig::unassignedKeyCode);
        EXPECT_EQ(textField->modifierFlags(), 0u);
        EXPECT_EQ(textField->textField()->text(), QStringLiteral("None"));
    }
    EXPECT_EQ(delegate.calls.back(),
              FakeHomeActions::updateLine("textFromArea",
                                          tavelo::intake::HotkeyConfig::unassignedKeyCode, 0));

    // Back to the screenshot field, where the same key is recorded as code 51 instead of clearing
    // the combination.
    click(text());
    click(text());
    press(text(), Qt::Key_Backspace);
    EXPECT_EQ(field->keyCode(), 51u) << "the Backspace key itself, for the other hot keys";
}

TEST_F(RecorderFieldTest, heldModifiersShowLiveButAreAppliedOnlyWithAKey) {
    click(text());
    click(text());
    // The modifiers in these events are those held before the event: a press does not yet include
    // its own key and a release still does. The field has to add or remove that key itself to show
    // the right text.
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(text(), &alt);
    // The held modifiers replace the stored Ctrl+Shift in the text, while the stored 6 key stays
    // as the placeholder.
    EXPECT_EQ(text()->text(), QStringLiteral("Alt+6"));
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::AltModifier);
    QApplication::sendEvent(text(), &shift);
    EXPECT_EQ(text()->text(), QStringLiteral("Shift+Alt+6"));
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier | Qt::ShiftModifier);
    QApplication::sendEvent(text(), &altUp);
    EXPECT_EQ(text()->text(), QStringLiteral("Shift+6"));
    // Nothing is stored or registered while only modifiers are held.
    EXPECT_TRUE(delegate.calls.isEmpty());
    // The text reads Shift+6 at this point, but the stored flags are still Ctrl+Shift.
    EXPECT_EQ(field->modifierFlags(), 0x300u);
    EXPECT_TRUE(field->isArmed());

    press(text(), Qt::Key_7, Qt::ShiftModifier);
    // The flags come from the modifiers held with the key, here Shift alone (0x200), and nothing
    // of the earlier preview or the old combination remains.
    EXPECT_EQ(delegate.calls, QStringList{FakeHomeActions::updateLine("screenshot", 26, 0x200)});
}

TEST_F(RecorderFieldTest, keyEquivalentArmsAMarkedFieldAndIsNotRecorded) {
    click(text());
    ASSERT_TRUE(text()->hasFocus());
    // Drops the line logged by the click, so the comparison below covers only the key.
    log.clear();

    // The first combination only arms the field, although its KeyPress follows the shortcut event
    // at once. The logged flags 768 are 0x300 in decimal. The identical second call is then
    // recorded.
    press(text(), Qt::Key_9, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(field->isArmed());
    EXPECT_EQ(field->keyCode(), 22u);
    EXPECT_TRUE(delegate.calls.isEmpty());
    EXPECT_EQ(log.lines(),
              (QStringList{"ClickableTextField performKeyEquivalent: keyCode 25, flags 768",
                           "Start listening for hotkey"}));

    press(text(), Qt::Key_9, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(field->keyCode(), 25u);
    EXPECT_FALSE(field->isArmed());
    EXPECT_EQ(delegate.calls, QStringList{FakeHomeActions::updateLine("screenshot", 25, 0x300)});
}

TEST_F(RecorderFieldTest, keyEquivalentOnAnUnmarkedFieldArmsNothing) {
    // Focus without a click leaves current empty. Being marked, not having the focus, is what lets
    // a key combination arm the field.
    text()->setFocus();
    press(text(), Qt::Key_9, Qt::ControlModifier);
    EXPECT_FALSE(field->isArmed());
    EXPECT_EQ(field->keyCode(), 22u);
}

TEST_F(RecorderFieldTest, aPlainKeyReachingTheUnarmedFieldIsIgnoredAndTheFieldLetsGoOfTheFocus) {
    click(text());  // marked, focused, not armed
    ASSERT_TRUE(text()->hasFocus());
    press(text(), Qt::Key_5);
    // Unlike a combination with modifiers, a plain key does not arm the marked field.
    EXPECT_FALSE(text()->hasFocus());
    EXPECT_EQ(field->keyCode(), 22u);
    EXPECT_TRUE(delegate.calls.isEmpty());
}

TEST_F(RecorderFieldTest, anArmedFieldThatLostTheListeningRecordsTheNextKeyForItsOwnHotkey) {
    click(text());
    click(text());
    current = HotkeyType::clipboard;  // another field was clicked
    // Makes the field ask the owner again whether it is listening. That clears the border but
    // leaves the field armed.
    field->refresh();
    EXPECT_EQ(text()->borderColor().alpha(), 0);
    EXPECT_TRUE(field->isArmed());
    // Sent to the window and not to the text field: an armed field has to catch keys addressed to
    // other widgets too.
    press(&window, Qt::Key_8, Qt::ControlModifier);
    EXPECT_EQ(delegate.calls, QStringList{FakeHomeActions::updateLine("screenshot", 28, 0x100)});
    // It clears only its own listening.
    EXPECT_EQ(current, HotkeyType::clipboard);
}

TEST_F(RecorderFieldTest, aDestroyedFieldStopsRecording) {
    click(text());
    click(text());
    // Qt removes a deleted child from its parent, so the window does not delete it a second time.
    delete field;
    // An armed field would record this key even though it goes to the window, so the destroyed
    // field must have withdrawn from key handling.
    press(&window, Qt::Key_8, Qt::ControlModifier);
    EXPECT_TRUE(delegate.calls.isEmpty());
}

}  // namespace
