#include "update/UpdateNotice.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace tavelo::update {

UpdateNotice::UpdateNotice(UpdateChecker& checker, UpdateAlert alert)
    : checker_(checker), alert_(std::move(alert)) {}

void UpdateNotice::checkAndNotify(const QString& currentVersion) {
    checker_.checkForUpdate(currentVersion, [alert = alert_](bool updateAvailable,
                                                             std::optional<QString> address) {
        if (!updateAvailable || !address) {
            return;
        }
        // The reply may arrive on another thread; the alert belongs to the main one.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [alert, address = *address] { alert.showUpdateAlert(address); }, Qt::QueuedConnection);
    });
}

}  // namespace tavelo::update
