#include "update/UpdateAlert.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

#include "platform/network/WebAddress.h"

namespace tavelo::update {

UpdateAlert::UpdateAlert()
    : UpdateAlert([](QMessageBox& alert) { alert.exec(); },
                  [](const QUrl& address) { QDesktopServices::openUrl(address); }) {}

UpdateAlert::UpdateAlert(Presenter presenter, UrlOpener opener)
    : presenter_(std::move(presenter)), opener_(std::move(opener)) {}

void UpdateAlert::showUpdateAlert(const QString& address) const {
    QMessageBox alert;
    alert.setIcon(QMessageBox::Information);
    alert.setText(QStringLiteral("🚀 New Update Available"));
    alert.setInformativeText(
        QStringLiteral("A new version of Tavelo is available. Click Update to download it now."));
    QPushButton* update = alert.addButton(QStringLiteral("Update"), QMessageBox::AcceptRole);
    QPushButton* later = alert.addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
    alert.setDefaultButton(update);
    alert.setEscapeButton(later);
    // It belongs to no window: modal to itself only, so an area being picked or an editor open
    // meanwhile keeps taking input (application-modal, as exec() makes it by default, would not).
    alert.setWindowModality(Qt::WindowModal);
    presenter_(alert);
    if (alert.clickedButton() != update) {
        return;
    }
    if (const std::optional<QUrl> url = openableAddress(address)) {
        opener_(*url);
    }
}

std::optional<QUrl> UpdateAlert::openableAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!platform::isWebAddress(url)) {
        return std::nullopt;
    }
    return url;
}

}  // namespace tavelo::update
