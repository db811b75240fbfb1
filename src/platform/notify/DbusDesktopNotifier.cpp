/*
 * Sends desktop notifications as asynchronous D-Bus calls and routes the service's signals back to
 * a file or a callback. offerFileActions() subscribes to those signals and asks for the
 * capabilities; until it has run, everything goes out plain. The service assigns the id in its
 * reply to Notify, so files and callbacks are stored under that id only once the reply arrives. A
 * click looks the id up, and closing drops it. Replies and signals are handled through the Qt
 * event loop, which must be running for actions to work.
 */
#include "platform/notify/DbusDesktopNotifier.h"

#include <utility>

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QVariantMap>

#include "platform/files/FileOpener.h"

namespace tavelo::platform {

DbusDesktopNotifier::DbusDesktopNotifier(QDBusConnection connection, QString applicationName,
                                         std::unique_ptr<FileOpener> opener)
    : connection_(std::move(connection)),
      applicationName_(std::move(applicationName)),
      opener_(opener ? std::move(opener) : FileOpener::create()) {}

DbusDesktopNotifier::~DbusDesktopNotifier() = default;

void DbusDesktopNotifier::notify(const QString& title, const QString& body) {
    send(title, body, QString());
}

void DbusDesktopNotifier::notifyFile(const QString& title, const QString& body,
                                     const QString& file) {
    // An empty file name makes send() leave the actions out.
    send(title, body, fileActionsOffered_ ? file : QString());
}

void DbusDesktopNotifier::offerFileActions() {
    // Without a connection the flag stays false, so a later call can still succeed; once set, it
    // prevents a second subscription.
    if (fileActionsOffered_ || !connection_.isConnected()) {
        return;
    }
    fileActionsOffered_ = true;
    connection_.connect(serviceName, objectPath, serviceName, QStringLiteral("ActionInvoked"), this,
                        SLOT(onActionInvoked(uint, QString)));
    connection_.connect(serviceName, objectPath, serviceName, QStringLiteral("NotificationClosed"),
                        this, SLOT(onNotificationClosed(uint, uint)));
    // Asked once, up front and without waiting: a notification is never held back for the
    // answer, it goes plain until the answer is in.
    const QDBusMessage ask = QDBusMessage::createMethodCall(serviceName, objectPath, serviceName,
                                                            QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QStringList> reply = *watcher;
        // An error reply becomes an empty list, not an absent one. The question then counts as
        // answered, and a held offer goes out plain instead of waiting on.
        capabilities_ = reply.isValid() ? reply.value() : QStringList();
        if (heldOffer_) {
            // The slot is emptied before the offer is made again. With capabilities_ now set,
            // offerAction() cannot put it back on hold.
            const HeldOffer held = *std::exchange(heldOffer_, std::nullopt);
            offerAction(held.title, held.body, held.label, held.act);
        }
    });
}

bool DbusDesktopNotifier::showsActions() const {
    return fileActionsOffered_ && capabilities_ &&
           capabilities_->contains(QStringLiteral("actions"));
}

void DbusDesktopNotifier::offerAction(const QString& title, const QString& body,
                                      const QString& label, const std::function<void()>& act) {
    if (!connection_.isConnected()) {
        return;
    }
    // Only a notifier that has asked for the capabilities holds an offer; otherwise no answer
    // would come to release it.
    if (fileActionsOffered_ && !capabilities_) {
        // An offer is worth little without its action: the newest waits for the service's
        // answer (asked at start, it comes within moments).
        heldOffer_ = HeldOffer{title, body, label, act};
        return;
    }
    if (!showsActions()) {
        send(title, body, QString());
        return;
    }
    // The action list alternates key and label, here two keys with one label. If the last offer
    // got id 7, this call passes 7 as the id to replace; a service that replaces it answers 7
    // again, and offers_[7] then holds the new callback. With lastOfferId_ at 0 a new notification
    // appears.
    auto* watcher = new QDBusPendingCallWatcher(
        sendNotify(lastOfferId_, title, body, {defaultAction, label, offeredAction, label}), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, act] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isValid()) {
            offers_[reply.value()] = act;
            lastOfferId_ = reply.value();
        }
    });
}

void DbusDesktopNotifier::send(const QString& title, const QString& body, const QString& file) {
    if (!connection_.isConnected()) {
        return;
    }
    // While the capabilities are still unknown this is false, so a file notification goes out
    // plain at once, unlike an offer, which is held.
    const bool withActions = !file.isEmpty() && showsActions();
    QStringList actions;
    if (withActions) {
        actions << openAction << QStringLiteral("Open") << showInFolderAction
                << QStringLiteral("Show in Folder");
    }
    // A new notification each time.
    const QDBusPendingCall pending = sendNotify(0, title, body, actions);
    if (!withActions) {
        return;
    }
    // Only notifications with actions need their id remembered. The file name is captured by value
    // because the reply arrives after send() has returned.
    auto* watcher = new QDBusPendingCallWatcher(pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, file] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isValid()) {
            files_[reply.value()] = file;
        }
    });
}

QDBusPendingCall DbusDesktopNotifier::sendNotify(quint32 replaces, const QString& title,
                                                 const QString& body, const QStringList& actions) {
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, serviceName,
                                                       QStringLiteral("Notify"));
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout),
    // with the service's own timeout.
    call << applicationName_ << replaces << QStringLiteral("applications-graphics") << title << body
         << actions << QVariantMap() << qint32(-1);
    // Sent without waiting: the user interface never stalls on a slow or missing service.
    return connection_.asyncCall(call);
}

void DbusDesktopNotifier::onActionInvoked(uint id, const QString& action) {
    if (const auto offer = offers_.find(id); offer != offers_.end()) {
        if (action == defaultAction || action == offeredAction) {
            // The callback is moved out before erase() invalidates the iterator. Erasing before
            // the call means a second signal for the same id finds no offer, and the callback may
            // itself make a new offer without disturbing this entry.
            const std::function<void()> act = std::move(offer->second);
            offers_.erase(offer);
            if (id == lastOfferId_) {
                // A taken offer must not be replaced by the next one, which therefore starts as a
                // new notification.
                lastOfferId_ = 0;
            }
            // Taken up, the offer is spent; some services leave it on screen, over the window
            // it has just opened.
            connection_.asyncCall(
                QDBusMessage::createMethodCall(serviceName, objectPath, serviceName,
                                               QStringLiteral("CloseNotification"))
                << id);
            act();
        }
        return;
    }
    const auto it = files_.find(id);
    if (it == files_.end()) {
        return;  // another program's notification, or one of ours without a file
    }
    // The entry stays in files_ after a click, so both actions keep working until the service
    // reports the notification closed.
    if (action == openAction) {
        opener_->open(it->second);
    } else if (action == showInFolderAction) {
        opener_->showInFolder(it->second);
    }
}

// The signal also arrives for notifications of other programs; erasing an id that is not in the
// maps does nothing.
void DbusDesktopNotifier::onNotificationClosed(uint id, uint) {
    files_.erase(id);
    offers_.erase(id);
    if (id == lastOfferId_) {
        lastOfferId_ = 0;
    }
}

}  // namespace tavelo::platform
