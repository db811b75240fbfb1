/*
 * Splits XDG_CURRENT_DESKTOP at its colons and compares whole entries, so an unset variable
 * matches no desktop.
 */
#include "platform/CurrentDesktop.h"

#include <QStringList>

namespace tavelo::platform {

bool currentDesktopIs(const QString& desktop) {
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP")
        .split(QLatin1Char(':'), Qt::SkipEmptyParts)
        .contains(desktop, Qt::CaseInsensitive);
}

}  // namespace tavelo::platform
