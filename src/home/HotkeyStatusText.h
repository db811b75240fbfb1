#pragma once

#include <QString>

#include "platform/hotkeys/HotkeyStatus.h"

namespace tavelo::home {

// What a hot-key row says about its key, in plain words, and the label of the one action that
// mends it. A working key says nothing, unless the desktop bound another combination.
struct HotkeyStatusText {
    QString message;      // empty: nothing to say
    QString actionLabel;  // empty: no action

    static HotkeyStatusText of(const platform::HotkeyStatus& status);
    static QString actionLabelOf(platform::HotkeyRemedy remedy);

    friend bool operator==(const HotkeyStatusText&, const HotkeyStatusText&) = default;
};

}  // namespace tavelo::home
