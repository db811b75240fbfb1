/*
 * Chooses the hot key backend from the name of Qt's platform plugin, so the QGuiApplication must
 * exist first. A backend factory may return null; that case, like any other platform, falls
 * through to a logged hint and the null service. Callers therefore always get an object.
 */
#include "platform/hotkeys/GlobalHotkeyService.h"

#include <QGuiApplication>

#include "platform/LogLine.h"
#include "platform/hotkeys/NullHotkeyService.h"
#include "platform/hotkeys/PortalHotkeyService.h"
#include "platform/hotkeys/X11HotkeyService.h"

namespace tavelo::platform {

std::unique_ptr<GlobalHotkeyService> GlobalHotkeyService::create() {
    const QString platform = QGuiApplication::platformName();
    if (platform == u"xcb") {
        if (auto service = X11HotkeyService::forApplication()) {
            return service;
        }
    } else if (platform.startsWith(u"wayland")) {
        if (auto service = PortalHotkeyService::forSessionBus()) {
            return service;
        }
    }
    logLine(QString::fromUtf8(PortalHotkeyService::bindingHint));
    return std::make_unique<NullHotkeyService>();
}

}  // namespace tavelo::platform
