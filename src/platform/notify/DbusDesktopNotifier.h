#pragma once

#include <map>
#include <memory>
#include <optional>

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

#include "platform/files/FileOpener.h"
#include "platform/notify/DesktopNotifier.h"

namespace tavelo::platform {

// Notifications through the freedesktop service `org.freedesktop.Notifications` on a D-Bus
// connection (the session bus unless another is given). A file's notification carries "Open"
// and "Show in Folder" when the service lists the "actions" capability; a click on one reaches
// the file opener.
class DbusDesktopNotifier : public QObject, public DesktopNotifier {
    Q_OBJECT

public:
    static inline const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString openAction = QStringLiteral("open");
    static inline const QString showInFolderAction = QStringLiteral("show-in-folder");

    explicit DbusDesktopNotifier(QDBusConnection connection = QDBusConnection::sessionBus(),
                                 QString applicationName = QStringLiteral("Tavelo"),
                                 std::unique_ptr<FileOpener> opener = nullptr);
    ~DbusDesktopNotifier() override;

    void notify(const QString& title, const QString& body) override;
    void notifyFile(const QString& title, const QString& body, const QString& file) override;

private slots:
    void onActionInvoked(uint id, const QString& action);
    void onNotificationClosed(uint id, uint reason);

private:
    void send(const QString& title, const QString& body, const QString& file);

    QDBusConnection connection_;
    QString applicationName_;
    std::unique_ptr<FileOpener> opener_;
    // The service's capabilities, once it has told them.
    std::optional<QStringList> capabilities_;
    // The file of each notification shown with actions, until it closes.
    std::map<uint, QString> files_;
};

}  // namespace tavelo::platform
