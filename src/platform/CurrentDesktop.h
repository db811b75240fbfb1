#pragma once

#include <QString>

namespace tavelo::platform {

// Whether the session's desktop (XDG_CURRENT_DESKTOP, a colon-separated list such as
// "ubuntu:GNOME") names `desktop`, in any case: "GNOME", "KDE".
bool currentDesktopIs(const QString& desktop);

}  // namespace tavelo::platform
