#pragma once

// The program's identity on the desktop: its .desktop file, icon, autostart entry and bus name.
// moc takes a D-Bus interface name only as a string literal, hence the macro; code uses the
// constant. The packaging files spell it too, and a test checks that they agree.
#define TAVELO_APPLICATION_ID "dev.tavelo.Tavelo"

namespace tavelo::platform {

inline constexpr const char* applicationId = TAVELO_APPLICATION_ID;

}  // namespace tavelo::platform
