#pragma once

#include <QString>

namespace tavelo::update {

// Whether this build can check for updates at all (the TAVELO_UPDATE_CHECK build option).
#ifndef TAVELO_WITH_UPDATE_CHECK
#define TAVELO_WITH_UPDATE_CHECK 1
#endif
inline constexpr bool updateCheckBuiltIn = TAVELO_WITH_UPDATE_CHECK != 0;

// The switch on the home window that allows the check. It is off until the user turns it on, so a
// fresh start opens no network connection.
inline const QString checkForUpdatesKey = QStringLiteral("checkForUpdatesEnabled");
inline constexpr bool checkForUpdatesByDefault = false;

}  // namespace tavelo::update
