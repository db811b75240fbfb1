/*
 * Finds the stored key code for a key event and turns Qt's modifiers into event flags. The native
 * scan code is tried first, through a keycode map made once for the display server; the Qt key is
 * used only when the event has no scan code or the display has no map. That second way goes by US
 * symbol names, which KeyCodeMap and the table here must spell alike.
 */
#include "platform/hotkeys/KeyEventCodes.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include "platform/PlatformLoader.h"
#include "platform/hotkeys/KeyCodeMap.h"
#include "platform/hotkeys/ModifierBits.h"
#include "platform/hotkeys/X11Keyboard.h"

namespace tavelo::platform {

namespace {

// The stored codes range below 128.
constexpr quint32 keyCodeLimit = 128;

// The keycodes of the display this application runs on, asked for once.
const KeyCodeMap* nativeKeyCodes() {
    // Kept for the whole run, an absent map included, so the pointer returned below stays valid.
    static const std::optional<KeyCodeMap> map = []() -> std::optional<KeyCodeMap> {
        switch (PlatformLoader::toolkitDisplayServer()) {
            case DisplayServer::x11:
                if (xcb_connection_t* connection = PlatformLoader::x11Connection()) {
                    return X11Keyboard::query(connection).keyCodes();
                }
                return KeyCodeMap::evdev();
            case DisplayServer::wayland:
                // Wayland compositors hand out XKB keycodes: Linux input codes plus 8.
                return KeyCodeMap::evdev();
            case DisplayServer::none:
                break;
        }
        return std::nullopt;
    }();
    return map ? &*map : nullptr;
}

// The key symbol a US layout gives a Qt key, as KeyCodeMap names it.
QByteArray usKeysymOf(int qtKey) {
    // Lower case, as KeyCodeMap spells letters: Key_C is Key_A plus 2 and gives "c".
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return QByteArray(1, static_cast<char>('a' + (qtKey - Qt::Key_A)));
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        return QByteArray(1, static_cast<char>('0' + (qtKey - Qt::Key_0)));
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F20) {
        return "F" + QByteArray::number(qtKey - Qt::Key_F1 + 1);
    }
    static const struct {
        int qtKey;
        const char* keysym;
    } named[] = {
        {Qt::Key_Return, "Return"},
        {Qt::Key_Enter, "KP_Enter"},
        {Qt::Key_Space, "space"},
        {Qt::Key_Escape, "Escape"},
        {Qt::Key_Tab, "Tab"},
        {Qt::Key_Backspace, "BackSpace"},
        {Qt::Key_Delete, "Delete"},
        {Qt::Key_Insert, "Insert"},
        {Qt::Key_Home, "Home"},
        {Qt::Key_End, "End"},
        {Qt::Key_PageUp, "Prior"},
        {Qt::Key_PageDown, "Next"},
        {Qt::Key_Left, "Left"},
        {Qt::Key_Right, "Right"},
        {Qt::Key_Up, "Up"},
        {Qt::Key_Down, "Down"},
        {Qt::Key_Minus, "minus"},
        {Qt::Key_Equal, "equal"},
        {Qt::Key_BracketLeft, "bracketleft"},
        {Qt::Key_BracketRight, "bracketright"},
        {Qt::Key_Semicolon, "semicolon"},
        {Qt::Key_Apostrophe, "apostrophe"},
        {Qt::Key_QuoteLeft, "grave"},
        {Qt::Key_Backslash, "backslash"},
        {Qt::Key_Comma, "comma"},
        {Qt::Key_Period, "period"},
        {Qt::Key_Slash, "slash"},
    };
    for (const auto& entry : named) {
        if (entry.qtKey == qtKey) {
            return entry.keysym;
        }
    }
    return {};
}

}  // namespace

std::optional<quint32> KeyEventCodes::keyCode(const QKeyEvent& event) {
    const quint32 scanCode = event.nativeScanCode();
    if (scanCode != 0) {
        if (const KeyCodeMap* map = nativeKeyCodes()) {
            // An X keycode fits one byte. Without this test 0x126 would be cut to 0x26, which
            // evdev numbering reads as the A key. The answer is absent rather than a fallback to
            // the Qt key, which depends on the layout.
            if (scanCode > 0xff) {
                return std::nullopt;
            }
            return map->keyCode(static_cast<quint8>(scanCode));
        }
    }
    return keyCodeForQtKey(event.key());
}

std::optional<quint32> KeyEventCodes::keyCodeForQtKey(int qtKey) {
    const QByteArray keysym = usKeysymOf(qtKey);
    // Codes without a key also have an empty symbol name, so an empty keysym would match the first
    // gap, code 52.
    if (keysym.isEmpty()) {
        return std::nullopt;
    }
    for (quint32 code = 0; code < keyCodeLimit; ++code) {
        if (KeyCodeMap::usKeysymName(code) == keysym) {
            return code;
        }
    }
    return std::nullopt;
}

// Ctrl with Shift gives 0x100000 | 0x20000 = 0x120000. Qt modifiers missing from modifierBits,
// such as the keypad one, are dropped.
quint64 KeyEventCodes::eventModifierFlags(Qt::KeyboardModifiers modifiers) {
    quint64 flags = 0;
    for (const ModifierBit& modifier : modifierBits) {
        if (modifiers & modifier.qtModifier) {
            flags |= modifier.eventFlag;
        }
    }
    return flags;
}

Qt::KeyboardModifiers KeyEventCodes::modifiersAfter(const QKeyEvent& event) {
    Qt::KeyboardModifiers modifiers = event.modifiers();
    Qt::KeyboardModifier own = Qt::NoModifier;
    switch (event.key()) {
        case Qt::Key_Control:
            own = Qt::ControlModifier;
            break;
        case Qt::Key_Shift:
            own = Qt::ShiftModifier;
            break;
        case Qt::Key_Alt:
            own = Qt::AltModifier;
            break;
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
            own = Qt::MetaModifier;
            break;
        default:
            return modifiers;
    }
    // Sets or clears the bit rather than toggling it, so the result is the same whether or not the
    // event already counted its own key: a Shift press ends with Shift held, a Shift release
    // without it.
    modifiers.setFlag(own, event.type() == QEvent::KeyPress);
    return modifiers;
}

}  // namespace tavelo::platform
