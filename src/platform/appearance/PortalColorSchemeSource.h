#pragma once

#include <memory>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

#include "platform/appearance/ColorSchemeSource.h"

namespace tavelo::platform {

// The desktop's colour scheme from the XDG Settings portal (org.freedesktop.portal.Settings,
// namespace org.freedesktop.appearance, key color-scheme): read at start with ReadOne, or with
// Read on portals older than ReadOne, and followed through SettingChanged.
class PortalColorSchemeSource : public ColorSchemeSource {
    Q_OBJECT
public:
    static inline const QString settingsInterface =
        QStringLiteral("org.freedesktop.portal.Settings");
    static inline const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
    static inline const QString colorSchemeKey = QStringLiteral("color-scheme");

    // Reads the scheme from the portal on `bus`; null when no portal answers there (no
    // service, no Settings interface, or no answer within the time limit).
    static std::unique_ptr<PortalColorSchemeSource> forBus(const QDBusConnection& bus);

    ColorScheme colorScheme() const override { return scheme_; }

private:
    PortalColorSchemeSource(const QDBusConnection& bus, ColorScheme scheme);

private slots:
    // SettingChanged(namespace, key, value).
    void settingChanged(const QDBusMessage& message);

private:
    QDBusConnection bus_;
    ColorScheme scheme_;
};

}  // namespace tavelo::platform
