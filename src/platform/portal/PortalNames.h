#pragma once

#include <QString>

class QDBusConnection;

// The names under which the desktop portal (xdg-desktop-portal) answers on the session bus.
namespace tavelo::platform::portal {

inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString objectPath = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
inline const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");
inline const QString screenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
inline const QString globalShortcutsInterface =
    QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// The object path of the request the portal creates for a call made on `bus` with the given
// handle_token; subscribing to its Response before the call means no answer can be missed.
QString requestPath(const QDBusConnection& bus, const QString& token);

}  // namespace tavelo::platform::portal
