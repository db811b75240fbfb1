/*
 * Asks the running Qt platform first and then WAYLAND_DISPLAY, so it can answer without a
 * QGuiApplication too.
 */
#include "platform/DisplayServer.h"

#include <QGuiApplication>

namespace tavelo::platform {

bool DisplayServer::isWayland() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
        QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return true;
    }
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace tavelo::platform
