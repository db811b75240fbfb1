/*
 * Moves one on/off value between the settings store and the login item service, in a direction
 * that depends on the caller. At start-up the stored value wins; the menu and the appearing home
 * window start from the service's actual state instead. Failures are logged, and only the menu's
 * toggle also reports them to its caller.
 */
#include "app/LaunchAtLogin.h"

#include "platform/LogLine.h"
#include "platform/files/SettingsKeys.h"
#include "platform/session/LoginItemService.h"

namespace tavelo::app {

using platform::logLine;
using platform::settings::launchAtLoginEnabled;

bool LaunchAtLogin::isEnabled() const {
    return service_.isEnabled();
}

void LaunchAtLogin::syncAtStartup() {
    QString error;
    // A stored wish registers again even when an entry exists, while the other branch skips
    // unregistering when there is nothing to remove. Failures of both fall through to the shared
    // log line.
    if (launchAtLoginEnabled.read(settings_)) {
        if (service_.registerItem(&error)) {
            logLine(QStringLiteral("✅ Launch at Login enabled at startup"));
            return;
        }
    } else {
        if (!service_.isEnabled()) {
            return;
        }
        if (service_.unregisterItem(&error)) {
            logLine(QStringLiteral("ℹ️ Launch at Login disabled at startup"));
            return;
        }
    }
    logLine(QStringLiteral("❌ Failed to sync Launch at Login at startup: ") + error);
}

std::optional<bool> LaunchAtLogin::toggleFromMenu() {
    const bool enable = !service_.isEnabled();
    QString error;
    const bool done = enable ? service_.registerItem(&error) : service_.unregisterItem(&error);
    if (!done) {
        logLine(QStringLiteral("❌ Failed to update Launch at Login: ") + error);
        return std::nullopt;
    }
    // Stored only after the service agreed, so a failed flip leaves the setting as it was.
    launchAtLoginEnabled.write(settings_, enable);
    logLine(enable ? QStringLiteral("ℹ️ Launch at Login enabled")
                   : QStringLiteral("ℹ️ Launch at Login disabled"));
    return enable;
}

void LaunchAtLogin::applyFromHome(bool enabled) {
    QString error;
    const bool done = enabled ? service_.registerItem(&error) : service_.unregisterItem(&error);
    if (!done) {
        logLine(QStringLiteral("❌ Failed to update Launch at Login from HomeView: ") + error);
        return;
    }
    logLine(enabled ? QStringLiteral("ℹ️ Launch at Login enabled from HomeView")
                    : QStringLiteral("ℹ️ Launch at Login disabled from HomeView"));
}

void LaunchAtLogin::copyStatusIntoSetting() {
    const bool enabled = service_.isEnabled();
    // Only a difference is written, so an untouched store keeps its defaults unwritten.
    if (enabled == launchAtLoginEnabled.read(settings_)) {
        return;
    }
    // With the setting on but the registration gone, this stores off and then applies off. The
    // write comes first because applyFromHome leaves the setting alone.
    launchAtLoginEnabled.write(settings_, enabled);
    applyFromHome(enabled);
}

}  // namespace tavelo::app
