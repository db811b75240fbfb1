#pragma once

namespace tavelo::app {

// The program's identity on the desktop: its .desktop file, autostart entry and bus name.
inline constexpr const char* applicationId = "dev.tavelo.Tavelo";

}  // namespace tavelo::app
