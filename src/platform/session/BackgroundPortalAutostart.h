#pragma once

#include <QString>
#include <QStringList>

#include "platform/session/LoginItemService.h"

namespace tavelo::platform {

// Launch at login inside a sandbox (Flatpak), where the host's autostart folder is out of reach:
// the desktop portal's Background interface writes the autostart entry on the host, after asking
// the user where the desktop wants that. The portal cannot be asked whether the entry is there,
// so what it last granted is kept in a file of our own.
class BackgroundPortalAutostart : public LoginItemService {
public:
    // `commandLine` is what the host runs at login; `stateFile` records a granted autostart.
    BackgroundPortalAutostart(QStringList commandLine, QString stateFile);

    bool isEnabled() const override;
    bool registerItem(QString* error) override;
    bool unregisterItem(QString* error) override;

    // Whether this program runs inside a Flatpak sandbox.
    static bool insideFlatpak();

private:
    bool request(bool autostart, QString* error);

    QStringList commandLine_;
    QString stateFile_;
};

}  // namespace tavelo::platform
