/*
 * Turns a hot key's status into the words shown for it. of() chooses the message from the state
 * and, for an unavailable key, from the remedy as well. The action label comes from the remedy
 * alone, through actionLabelOf(), so a status without a message can still carry an action.
 */
#include "home/HotkeyStatusText.h"

namespace tavelo::home {

using platform::HotkeyRemedy;
using platform::HotkeyState;

QString HotkeyStatusText::actionLabelOf(HotkeyRemedy remedy) {
    switch (remedy) {
        case HotkeyRemedy::none:
            return {};
        case HotkeyRemedy::recordAnother:
            return QStringLiteral("Record another key");
        case HotkeyRemedy::setUpInDesktop:
            return QStringLiteral("Set up in GNOME…");
        case HotkeyRemedy::openDesktopSettings:
            return QStringLiteral("Open KDE Shortcut Settings");
    }
    // Reached only by a value outside the cases above; it gives no action, as none does.
    return {};
}

HotkeyStatusText HotkeyStatusText::of(const platform::HotkeyStatus& status) {
    QString message;
    switch (status.state) {
        case HotkeyState::pending:
            message = QStringLiteral("Waiting for the desktop…");
            break;
        case HotkeyState::working:
            // The desktop may have bound something else than what was asked for: that is the
            // key that works, so the row names it.
            if (!status.boundTrigger.isEmpty()) {
                // A boundTrigger of "Meta+X" gives "Works as Meta+X (set in the desktop's
                // settings)."; an empty one leaves the message empty.
                message = QStringLiteral("Works as %1 (set in the desktop's settings).")
                              .arg(status.boundTrigger);
            }
            break;
        case HotkeyState::taken:
            message = QStringLiteral("Taken by another program.");
            break;
        case HotkeyState::unavailable:
            // The remedy tells two causes apart: recordAnother means the keyboard lacks the key,
            // and any other remedy blames the desktop.
            message = status.remedy == HotkeyRemedy::recordAnother
                          ? QStringLiteral("This keyboard has no such key.")
                          : QStringLiteral(
                                "Not available on this desktop. Use the buttons under Capture.");
            break;
        case HotkeyState::needsSetup:
            message = QStringLiteral("Needs a one-time set-up.");
            break;
    }
    return {message, actionLabelOf(status.remedy)};
}

}  // namespace tavelo::home
