#pragma once

#include <QString>
#include <QStringList>

#include "platform/session/LoginItemService.h"

namespace tavelo::platform {

// Launch at login through an XDG autostart file, ~/.config/autostart/<application id>.desktop.
// The file exists exactly while the program is registered.
class AutostartEntry : public LoginItemService {
public:
    // autostartDirectory defaults to $XDG_CONFIG_HOME/autostart.
    AutostartEntry(QString applicationId, QString executablePath,
                   QString autostartDirectory = QString());

    bool isEnabled() const override;
    bool registerItem(QString* error) override;
    bool unregisterItem(QString* error) override;

    QString filePath() const;
    // The Exec= value for a program path, quoted as the desktop entry format asks.
    static QString execLine(const QString& executablePath, const QStringList& arguments = {});

private:
    QString applicationId_;
    QString executablePath_;
    QString directory_;
};

}  // namespace tavelo::platform
