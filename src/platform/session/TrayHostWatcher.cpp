/*
 * Has the session bus report when one fixed service name loses its owner and relays that as a
 * signal; the presence query asks the bus afresh.
 */
#include "platform/session/TrayHostWatcher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>

namespace tavelo::platform {

TrayHostWatcher::TrayHostWatcher(QObject* parent)
    : QObject(parent),
      watcher_(new QDBusServiceWatcher(QStringLiteral("org.kde.StatusNotifierWatcher"),
                                       QDBusConnection::sessionBus(),
                                       QDBusServiceWatcher::WatchForUnregistration, this)) {
    connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this,
            &TrayHostWatcher::trayHostLeft);
}

bool TrayHostWatcher::trayHostPresent() const {
    const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    // Reading the name back from the watcher keeps query and signal on one service.
    return bus && bus->isServiceRegistered(watcher_->watchedServices().value(0)).value();
}

}  // namespace tavelo::platform
