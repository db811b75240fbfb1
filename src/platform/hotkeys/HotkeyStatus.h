#pragma once

#include <QString>

namespace tavelo::platform {

// What became of one registered combination, as the home window shows it.
enum class HotkeyState {
    pending,      // asked for; the desktop has not answered yet
    working,      // bound: a press reaches us
    taken,        // another program holds the combination
    unavailable,  // this desktop offers no way for us to grab keys
    needsSetup,   // can work once the user agrees to a one-time set-up (GNOME custom shortcuts)
};

// The one action that mends a key that does not work.
enum class HotkeyRemedy {
    none,
    recordAnother,        // choose a different combination in the recorder field
    setUpInDesktop,       // add our keys to the desktop's own shortcut list, with consent
    openDesktopSettings,  // the desktop binds the keys; its shortcut settings change them
};

struct HotkeyStatus {
    HotkeyState state = HotkeyState::pending;
    HotkeyRemedy remedy = HotkeyRemedy::none;
    // What the desktop actually bound, in the way users write keys ("Ctrl+Alt+9"), when it
    // differs from what we asked for; else empty.
    QString boundTrigger;

    friend bool operator==(const HotkeyStatus&, const HotkeyStatus&) = default;
};

}  // namespace tavelo::platform
