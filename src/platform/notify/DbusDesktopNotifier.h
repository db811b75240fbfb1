#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QObject>
#include <QStringList>

#include "platform/files/FileOpener.h"
#include "platform/notify/DesktopNotifier.h"

namespace tavelo::platform {

// Notifications through the freedesktop service `org.freedesktop.Notifications` on a D-Bus
// connection (the session bus unless another is given). Once offered, a file's notification
// carries "Open" and "Show in Folder" when the service lists the "actions" capability; a click on
// one reaches the file opener.
class DbusDesktopNotifier : public QObject, public DesktopNotifier {
    Q_OBJECT

public:
    static inline const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString openAction = QStringLiteral("open");
    static inline const QString showInFolderAction = QStringLiteral("show-in-folder");
    // An offer's action carries two keys: "default" for a click on the notification, and its
    // own for the button.
    static inline const QString defaultAction = QStringLiteral("default");
    static inline const QString offeredAction = QStringLiteral("offered");

    explicit DbusDesktopNotifier(QDBusConnection connection = QDBusConnection::sessionBus(),
                                 QString applicationName = QStringLiteral("Tavelo"),
                                 std::unique_ptr<FileOpener> opener = nullptr);
    ~DbusDesktopNotifier() override;

    void notify(const QString& title, const QString& body) override;
    void notifyFile(const QString& title, const QString& body, const QString& file) override;
    void offerAction(const QString& title, const QString& body, const QString& label,
                     const std::function<void()>& act) override;

    // Lets notifications carry actions from now on ("Open" and "Show in Folder" for a file, the
    // action of an offer), where the service shows actions. Only for a program that stays to answer
    // the click (the tray program): a one-off command has ended by then.
    void offerFileActions();

    // What the service said it can do; absent until it has answered.
    const std::optional<QStringList>& capabilities() const { return capabilities_; }

private slots:
    void onActionInvoked(uint id, const QString& action);
    void onNotificationClosed(uint id, uint reason);

private:
    void send(const QString& title, const QString& body, const QString& file);
    // Sends one Notify call (replacing notification `replaces`, 0 for a new one) without waiting.
    QDBusPendingCall sendNotify(quint32 replaces, const QString& title, const QString& body,
                                const QStringList& actions);
    bool showsActions() const;

    QDBusConnection connection_;
    QString applicationName_;
    std::unique_ptr<FileOpener> opener_;
    bool fileActionsOffered_ = false;
    // The service's capabilities, once it has told them (asked when the notifier is made).
    std::optional<QStringList> capabilities_;
    // The file of each notification shown with actions, until it closes.
    std::map<uint, QString> files_;
    // The action of each offer shown, until it closes; the newest offer's id, which the next
    // replaces (0: none shown).
    std::map<uint, std::function<void()>> offers_;
    // The newest offer made before the service said whether it shows actions.
    struct HeldOffer {
        QString title;
        QString body;
        QString label;
        std::function<void()> act;
    };
    std::optional<HeldOffer> heldOffer_;
    uint lastOfferId_ = 0;
};

}  // namespace tavelo::platform
