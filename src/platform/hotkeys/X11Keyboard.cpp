/*
 * Asks an X server how its keyboard is laid out and translates the program's key codes and
 * modifier bits into the server's terms. query() first builds the map from key position to
 * keycode, then finds which of Mod1 to Mod5 carry Alt, Super and Num Lock by looking up the
 * symbols on each modifier's keys. A lookup that fails leaves a default in place, so the caller
 * gets a usable object either way. modifierMask() works from the masks found there, while
 * combinationText() needs no server.
 */
#include "platform/hotkeys/X11Keyboard.h"

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>
// xkb.h names a structure member "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <QStringList>

#include "platform/hotkeys/ModifierBits.h"

namespace tavelo::platform {

namespace {

// XCB allocates replies with malloc and leaves them to the caller, so they must go back through
// free() and not delete.
struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

constexpr xcb_keysym_t numLockKeysym = 0xff7f;
constexpr xcb_keysym_t altKeysyms[] = {0xffe9, 0xffea};    // Alt_L, Alt_R
constexpr xcb_keysym_t superKeysyms[] = {0xffeb, 0xffec};  // Super_L, Super_R

// The server's XKB key names ("AE06") by keycode; empty when XKB is not there.
QHash<QByteArray, quint8> keycodesByKeyName(xcb_connection_t* connection) {
    QHash<QByteArray, quint8> result;
    // The server expects this handshake before any other XKB request from a client, so it has to
    // come ahead of the names query.
    Reply<xcb_xkb_use_extension_reply_t> use(xcb_xkb_use_extension_reply(
        connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
        nullptr));
    if (!use || !use->supported) {
        return result;
    }
    Reply<xcb_xkb_get_names_reply_t> names(xcb_xkb_get_names_reply(
        connection,
        xcb_xkb_get_names(connection, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_NAME_DETAIL_KEY_NAMES),
        nullptr));
    if (!names) {
        return result;
    }
    xcb_xkb_get_names_value_list_t list{};
    // The reply is packed, and names->which tells which lists it holds. The unpacked keyNames
    // points into that reply, so names must stay alive until the loop is done.
    xcb_xkb_get_names_value_list_unpack(xcb_xkb_get_names_value_list(names.get()), names->nTypes,
                                        names->indicators, names->virtualMods, names->groupNames,
                                        names->nKeys, names->nKeyAliases, names->nRadioGroups,
                                        names->which, &list);
    if (!list.keyNames) {
        return result;
    }
    for (int i = 0; i < names->nKeys; ++i) {
        const char* name = list.keyNames[i].name;
        // A name has four bytes and no terminator when it fills them: "AE06" uses all four, while
        // "ESC" ends at its null byte.
        const QByteArray keyName(name, static_cast<int>(qstrnlen(name, 4)));
        // When two keycodes carry the same name, the lower one is kept.
        if (!keyName.isEmpty() && !result.contains(keyName)) {
            result.insert(keyName, static_cast<quint8>(names->firstKey + i));
        }
    }
    return result;
}

}  // namespace

X11Keyboard X11Keyboard::query(xcb_connection_t* connection) {
    QHash<QByteArray, quint8> named = keycodesByKeyName(connection);
    X11Keyboard keyboard(named.isEmpty() ? KeyCodeMap::evdev() : KeyCodeMap(named));

    // Which modifier carries Num Lock, Alt and Super: the modifier mapping lists keycodes per
    // modifier, the keyboard mapping the key symbols per keycode.
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int firstKeycode = setup->min_keycode;
    // Both ends are included: keycodes 8 to 255 make 248, which still fits the request's 8-bit
    // count.
    const int keycodeCount = setup->max_keycode - setup->min_keycode + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> keysyms(xcb_get_keyboard_mapping_reply(
        connection,
        xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<quint8>(keycodeCount)),
        nullptr));
    Reply<xcb_get_modifier_mapping_reply_t> modifiers(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!keysyms || !modifiers) {
        return keyboard;
    }
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(keysyms.get());
    const int perKeycode = keysyms->keysyms_per_keycode;
    const int symbolCount = xcb_get_keyboard_mapping_keysyms_length(keysyms.get());
    // The symbols form one flat table with perKeycode entries per keycode. With firstKeycode 8 and
    // 7 symbols each, keycode 64 is row 56 and covers entries 392 to 398. Any column may match, so
    // a symbol reached only with Shift counts too.
    auto keycodeHas = [&](xcb_keycode_t keycode, auto&& wanted) {
        const int row = keycode - firstKeycode;
        if (row < 0 || row >= keycodeCount) {
            return false;
        }
        for (int i = 0; i < perKeycode && row * perKeycode + i < symbolCount; ++i) {
            if (wanted(symbols[row * perKeycode + i])) {
                return true;
            }
        }
        return false;
    };
    const xcb_keycode_t* modifierKeycodes = xcb_get_modifier_mapping_keycodes(modifiers.get());
    const int perModifier = modifiers->keycodes_per_modifier;
    // Once a symbol is found, its flag keeps later modifiers from replacing the mask, so the
    // lowest modifier wins when Alt sits on both Mod1 and Mod3.
    bool numLockFound = false, altFound = false, superFound = false;
    // Mod1 ... Mod5 (Shift, Lock and Control are fixed).
    for (int modifier = 3; modifier < 8; ++modifier) {
        // The modifier's index is also its bit: 3 gives 0x8 (Mod1) and 6 gives 0x40 (Mod4).
        const auto mask = static_cast<quint16>(1u << modifier);
        for (int k = 0; k < perModifier; ++k) {
            // Each modifier has a row of perModifier slots, unused ones filled with 0. With 4
            // slots, the row of Mod2 (index 4) starts at entry 16.
            const xcb_keycode_t keycode = modifierKeycodes[modifier * perModifier + k];
            if (keycode == 0) {
                continue;
            }
            if (!numLockFound &&
                keycodeHas(keycode, [](xcb_keysym_t s) { return s == numLockKeysym; })) {
                keyboard.numLockMask_ = mask;
                numLockFound = true;
            }
            if (!altFound && keycodeHas(keycode, [](xcb_keysym_t s) {
                    return s == altKeysyms[0] || s == altKeysyms[1];
                })) {
                keyboard.altMask_ = mask;
                altFound = true;
            }
            if (!superFound && keycodeHas(keycode, [](xcb_keysym_t s) {
                    return s == superKeysyms[0] || s == superKeysyms[1];
                })) {
                keyboard.superMask_ = mask;
                superFound = true;
            }
        }
    }
    return keyboard;
}

// Control and Shift have fixed masks, while Alt and Super depend on what query() found. With Super
// on Mod4, the flags 0x1100 give 0x4 | 0x40 = 0x44. Bits not tested here are dropped.
quint16 X11Keyboard::modifierMask(quint32 modifierFlags) const {
    quint16 mask = 0;
    if (modifierFlags & commandModifier) {
        mask |= XCB_MOD_MASK_CONTROL;
    }
    if (modifierFlags & shiftModifier) {
        mask |= XCB_MOD_MASK_SHIFT;
    }
    if (modifierFlags & optionModifier) {
        mask |= altMask_;
    }
    if (modifierFlags & controlModifier) {
        mask |= superMask_;
    }
    return mask;
}

QString X11Keyboard::combinationText(quint32 keyCode, quint32 modifierFlags) {
    QStringList parts;
    for (const ModifierBit& modifier : modifierBits) {
        if (modifierFlags & modifier.bit) {
            parts << QString::fromLatin1(modifier.keyName);
        }
    }
    // A one-letter symbol is shown in upper case ("a" as "A"), a longer one as it is, and a key
    // without a symbol by its number.
    const QByteArray keysym = KeyCodeMap::usKeysymName(keyCode);
    parts << (keysym.isEmpty() ? QStringLiteral("key %1").arg(keyCode)
                               : (keysym.size() == 1 ? QString::fromLatin1(keysym).toUpper()
                                                     : QString::fromLatin1(keysym)));
    return parts.join(QLatin1Char('+'));
}

}  // namespace tavelo::platform
