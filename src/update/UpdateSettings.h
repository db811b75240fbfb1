#pragma once

namespace tavelo::update {

// Whether this build can check for updates at all (the TAVELO_UPDATE_CHECK build option).
#ifndef TAVELO_WITH_UPDATE_CHECK
#define TAVELO_WITH_UPDATE_CHECK 1
#endif
inline constexpr bool updateCheckBuiltIn = TAVELO_WITH_UPDATE_CHECK != 0;
// The switch that allows the check is platform::settings::checkForUpdatesEnabled.

}  // namespace tavelo::update
