#include "platform/portal/PortalNames.h"

#include <QDBusConnection>

namespace tavelo::platform::portal {

QString requestPath(const QDBusConnection& bus, const QString& token) {
    // The caller's unique name without the leading ':' and with '_' for '.'.
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return objectPath + QStringLiteral("/request/%1/%2").arg(sender, token);
}

}  // namespace tavelo::platform::portal
