/*
 * Picks the implementation of each platform service from the display server, the desktop and what
 * is installed, trying the preferred candidate first. displayServer() settles on an override, then
 * Qt's platform, then the environment; the hotkey, capture, screen reader and clipboard choices
 * branch on its answer. When no candidate fits, the create methods return a fallback object,
 * except createScreenReader, which may return null and has to be checked by its callers.
 */
#include "platform/PlatformLoader.h"

#include <QtGui/qguiapplication_platform.h>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QStandardPaths>

#include "platform/CurrentDesktop.h"
#include "platform/LogLine.h"
#include "platform/appearance/NullColorSchemeSource.h"
#include "platform/appearance/PortalColorSchemeSource.h"
#include "platform/capture/GrimScreenReader.h"
#include "platform/capture/KWinScreenReader.h"
#include "platform/capture/NoCaptureTool.h"
#include "platform/capture/PortalScreenReader.h"
#include "platform/capture/PortalScreenshotTool.h"
#include "platform/capture/ScreenCaptureTool.h"
#include "platform/capture/ScreenReaderChain.h"
#include "platform/capture/X11ScreenReader.h"
#include "platform/clipboard/QtClipboardWriter.h"
#include "platform/clipboard/WlCopyClipboardWriter.h"
#include "platform/hotkeys/GnomeCustomShortcutService.h"
#include "platform/hotkeys/NullHotkeyService.h"
#include "platform/hotkeys/PortalHotkeyService.h"
#include "platform/hotkeys/X11HotkeyService.h"
#include "platform/process/ExecutableSearch.h"
#include "platform/session/AutostartEntry.h"
#include "platform/session/BackgroundPortalAutostart.h"

namespace tavelo::platform {

namespace {

// Matches exact lower-case names only. An unset variable or any other value, such as "X11" or
// "tty", gives nullopt, so the caller goes on to its next source.
std::optional<DisplayServer> named(const QByteArray& name) {
    if (name == "x11") {
        return DisplayServer::x11;
    }
    if (name == "wayland") {
        return DisplayServer::wayland;
    }
    if (name == "none") {
        return DisplayServer::none;
    }
    return std::nullopt;
}

// KDE Plasma: its compositor matches keys by the symbol they type, and it offers the in-process
// screen capture of KWin.
bool desktopIsKde() {
    return currentDesktopIs(QStringLiteral("KDE"));
}

// Either variable is enough, since a process may have been started with only part of the session's
// environment.
bool isWaylandSession() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qgetenv("XDG_SESSION_TYPE") == "wayland";
}

bool runsOnGnomeOrKde() {
    return currentDesktopIs(QStringLiteral("GNOME")) || desktopIsKde();
}

}  // namespace

// What Qt itself talks to, which can differ from the session: under XWayland this says x11
// although the session is Wayland. Without a QGuiApplication, or on a platform such as offscreen,
// it is none.
DisplayServer PlatformLoader::toolkitDisplayServer() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return DisplayServer::none;
    }
    const QString platform = QGuiApplication::platformName();
    if (platform == u"xcb") {
        return DisplayServer::x11;
    }
    if (platform.startsWith(u"wayland")) {
        return DisplayServer::wayland;
    }
    return DisplayServer::none;
}

DisplayServer PlatformLoader::displayServer() {
    // The override wins over everything detected; a value that named() does not know is ignored.
    if (const auto forced = named(qgetenv(overrideVariable))) {
        return *forced;
    }
    switch (toolkitDisplayServer()) {
        case DisplayServer::wayland:
            return DisplayServer::wayland;
        case DisplayServer::x11:
            // Qt can run on xcb inside a Wayland session through XWayland. X11 key grabs and
            // screen reads do not cover native Wayland windows there, so the session counts as
            // Wayland.
            return isWaylandSession() ? DisplayServer::wayland : DisplayServer::x11;
        case DisplayServer::none:
            break;
    }
    // Qt gave no answer, so the environment decides. WAYLAND_DISPLAY is asked before DISPLAY
    // because a Wayland session with XWayland sets both.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return DisplayServer::wayland;
    }
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        return DisplayServer::x11;
    }
    // The last resort, for a process with neither display variable: a session type of "tty" ends
    // up as none.
    return named(qgetenv("XDG_SESSION_TYPE")).value_or(DisplayServer::none);
}

// Looks only at the environment, so it can be asked before any application object exists. An
// explicit Qt platform counts as well, since offscreen, for one, needs no display.
bool PlatformLoader::canOpenWindows() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// Asks for the toolkit's display server, not displayServer(): the override can say x11 while Qt
// runs on another platform, and then there is no connection to give. The connection belongs to Qt,
// so callers must not close it.
xcb_connection_t* PlatformLoader::x11Connection() {
    if (toolkitDisplayServer() != DisplayServer::x11) {
        return nullptr;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

std::unique_ptr<GlobalHotkeyService> PlatformLoader::createHotkeyService() {
    switch (displayServer()) {
        case DisplayServer::x11:
            // The connection can be null here, when the override names x11 but Qt does not run on
            // xcb.
            if (auto service = X11HotkeyService::forConnection(x11Connection())) {
                return service;
            }
            break;
        case DisplayServer::wayland:
            // Plasma matches keys by the symbol they type, so it gets the shifted symbol as
            // trigger; other desktops get the key together with Shift.
            if (auto service = PortalHotkeyService::forSessionBus(
                    desktopIsKde() ? PortalHotkeyService::TriggerStyle::shiftedSymbol
                                   : PortalHotkeyService::TriggerStyle::keyWithShift)) {
                return service;
            }
            // GNOME without the portal (43 and older) runs our commands from its own shortcuts.
            if (auto service = GnomeCustomShortcutService::forSession(
                    QCoreApplication::applicationFilePath())) {
                return service;
            }
            break;
        case DisplayServer::none:
            break;
    }
    // Reached when there is no display or no candidate could be made; the user gets the hint and
    // the caller still gets an object.
    logLine(QString::fromUtf8(PortalHotkeyService::bindingHint));
    return std::make_unique<NullHotkeyService>();
}

std::unique_ptr<ScreenCaptureTool> PlatformLoader::createCaptureTool() {
    std::unique_ptr<ScreenCaptureTool> tool;
    switch (displayServer()) {
        case DisplayServer::x11:
            tool = ScreenCaptureTool::firstInstalledForX11();
            break;
        case DisplayServer::wayland:
            tool = ScreenCaptureTool::firstInstalledForWayland();
            break;
        case DisplayServer::none:
            break;
    }
    if (!tool) {
        // Keeps the result non-null when no tool is installed or there is no display.
        tool = std::make_unique<NoCaptureTool>();
    }
    return tool;
}

std::unique_ptr<ScreenReader> PlatformLoader::createScreenReader() {
    // Setting the variable to "none" turns screen reading off before any detection runs.
    if (qgetenv(screenReaderVariable) == "none") {
        return nullptr;
    }
    switch (displayServer()) {
        case DisplayServer::x11:
            return X11ScreenReader::forConnection(x11Connection());
        case DisplayServer::wayland: {
            // Best first; a read that fails falls back to the next for that capture only.
            std::vector<std::unique_ptr<ScreenReader>> readers;
            const QDBusConnection bus = QDBusConnection::sessionBus();
            // KDE without KWin's offer fails the second test too, so it skips grim and is left
            // with the portal.
            if (desktopIsKde() && KWinScreenReader::isOffered(bus)) {
                readers.push_back(std::make_unique<KWinScreenReader>(bus));
            } else if (!runsOnGnomeOrKde()) {
                // GNOME and KDE lack the wlroots screen-copy protocol grim needs: there it would
                // only fail before every capture.
                if (const QString grim = ExecutableSearch::find(QStringLiteral("grim"));
                    !grim.isEmpty()) {
                    readers.push_back(std::make_unique<GrimScreenReader>(grim));
                }
            }
            // Elsewhere (GNOME, KDE without the grant) the portal's picture of the desktop
            // serves as the selector's frozen screen.
            if (PortalScreenshotTool::available()) {
                readers.push_back(std::make_unique<PortalScreenReader>());
            }
            // A single reader needs no chain around it. front() gives a reference, so the move is
            // needed to hand over the pointer; an empty list falls through to null.
            if (readers.size() == 1) {
                return std::move(readers.front());
            }
            if (!readers.empty()) {
                return std::make_unique<ScreenReaderChain>(std::move(readers));
            }
            break;
        }
        case DisplayServer::none:
            break;
    }
    return nullptr;
}

std::unique_ptr<LoginItemService> PlatformLoader::createLoginItemService(
    const QString& applicationId, const QString& executablePath) {
    // Inside Flatpak the executable's path is one of the sandbox, which the host's autostart
    // cannot run, so the portal gets the command name and neither argument is passed on.
    if (BackgroundPortalAutostart::insideFlatpak()) {
        return std::make_unique<BackgroundPortalAutostart>(
            QStringList{QStringLiteral("tavelo")},
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                QStringLiteral("/tavelo/launch-at-login"));
    }
    return std::make_unique<AutostartEntry>(applicationId, executablePath);
}

std::unique_ptr<ClipboardWriter> PlatformLoader::createClipboardWriter() {
    // Qt's Wayland clipboard needs a focused window of ours; wl-copy serves without one.
    if (displayServer() == DisplayServer::wayland) {
        // Searched for at each call, so a wl-copy installed later is found by the next writer
        // made; without it Qt's clipboard has to do.
        const QString wlCopy = ExecutableSearch::find(QStringLiteral("wl-copy"));
        if (!wlCopy.isEmpty()) {
            return std::make_unique<WlCopyClipboardWriter>(wlCopy);
        }
    }
    return std::make_unique<QtClipboardWriter>();
}

std::unique_ptr<ColorSchemeSource> PlatformLoader::createColorSchemeSource() {
    // A connection of its own: the shared one may have been opened under an application object
    // that is gone (`tavelo edit` first asks a running instance), and then hears no signals.
    const QDBusConnection bus = QDBusConnection::connectToBus(
        QDBusConnection::SessionBus, QStringLiteral("tavelo-color-scheme"));
    // Without a usable portal source the null one takes its place, so callers need no check.
    if (auto portal = PortalColorSchemeSource::forBus(bus)) {
        return portal;
    }
    return std::make_unique<NullColorSchemeSource>();
}

}  // namespace tavelo::platform
