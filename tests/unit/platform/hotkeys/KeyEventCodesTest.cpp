/*
 * Checks how Qt key events become the key codes and modifier bits that hotkeys are stored with. A
 * Qt key is translated to the code of its position on a US keyboard, and Qt's modifiers become
 * flags from which modifierBits() takes the stored bits. The last test deals with events of the
 * modifier keys themselves.
 */
#include "platform/hotkeys/KeyEventCodes.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>

#include "intake/HotkeyConfig.h"

using tavelo::platform::KeyEventCodes;

TEST(KeyEventCodes, qtKeysMapToTheStoredCodeOfTheirUsPosition) {
    const struct {
        int qtKey;
        quint32 keyCode;
    } keys[] = {
        {Qt::Key_A, 0},      {Qt::Key_Z, 6},    {Qt::Key_6, 22},      {Qt::Key_7, 26},
        {Qt::Key_8, 28},     {Qt::Key_0, 29},   {Qt::Key_Escape, 53}, {Qt::Key_Return, 36},
        {Qt::Key_Space, 49}, {Qt::Key_F1, 122}, {Qt::Key_F12, 111},   {Qt::Key_Minus, 27},
        {Qt::Key_Left, 123}, {Qt::Key_Tab, 48},
    };
    for (const auto& key : keys) {
        EXPECT_EQ(KeyEventCodes::keyCodeForQtKey(key.qtKey), key.keyCode) << key.qtKey;
    }
    // An unmapped key gives nullopt and not 0, because 0 is the code of A.
    EXPECT_EQ(KeyEventCodes::keyCodeForQtKey(Qt::Key_VolumeUp), std::nullopt);
}

TEST(KeyEventCodes, qtModifiersBecomeModifierBits) {
    using tavelo::intake::modifierBits;
    // Ctrl contributes 0x100 and Shift 0x200, hence 0x300.
    EXPECT_EQ(
        modifierBits(KeyEventCodes::eventModifierFlags(Qt::ControlModifier | Qt::ShiftModifier)),
        0x300u);
    EXPECT_EQ(modifierBits(KeyEventCodes::eventModifierFlags(Qt::AltModifier)), 0x800u);
    EXPECT_EQ(modifierBits(KeyEventCodes::eventModifierFlags(Qt::MetaModifier)), 0x1000u);
    // Qt marks number pad keys with a modifier of their own. It must leave no bit behind, or the
    // stored combination would contain a modifier nobody held.
    EXPECT_EQ(modifierBits(KeyEventCodes::eventModifierFlags(Qt::KeypadModifier)), 0u);
}

TEST(KeyEventCodes, aModifierKeysOwnPressAndReleaseCount) {
    // Platforms report the state before or after the key; both give the state after.
    for (Qt::KeyboardModifiers reported :
         {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        const QKeyEvent down(QEvent::KeyPress, Qt::Key_Shift, reported);
        // Whether or not Shift was reported with the press, the result is Shift: the key is added
        // to the reported state.
        EXPECT_EQ(KeyEventCodes::modifiersAfter(down), Qt::ShiftModifier);
        // Alt is held throughout. The release takes Shift away whether it was still reported or
        // not, and Alt must remain.
        const QKeyEvent up(QEvent::KeyRelease, Qt::Key_Shift, reported | Qt::AltModifier);
        EXPECT_EQ(KeyEventCodes::modifiersAfter(up), Qt::AltModifier);
    }
}
