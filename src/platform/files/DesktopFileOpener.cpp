/*
 * Opens a file with the desktop's program for it, or shows it in its folder. Showing prefers a
 * D-Bus call to the file manager, made once the bus says that one is running or startable;
 * otherwise the parent folder is opened the way open() opens a file.
 */
#include "platform/files/DesktopFileOpener.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include "platform/LogLine.h"

namespace tavelo::platform {

namespace {

const QString kFileManager = QStringLiteral("org.freedesktop.FileManager1");

void openUrl(const QUrl& url) {
    // The result is logged and not passed on, so callers do not learn of a failure.
    if (!QDesktopServices::openUrl(url)) {
        logLine(QStringLiteral("❌ Could not open ") + url.toLocalFile());
    }
}

// Whether a file manager answers the service, running or startable by the bus.
bool hasFileManager(QDBusConnection& connection) {
    QDBusConnectionInterface* bus = connection.interface();
    if (bus == nullptr) {
        return false;
    }
    // Asked first, as a running service spares the second call to the bus.
    if (bus->isServiceRegistered(kFileManager)) {
        return true;
    }
    const QDBusReply<QStringList> startable = bus->activatableServiceNames();
    return startable.isValid() && startable.value().contains(kFileManager);
}

}  // namespace

std::unique_ptr<FileOpener> FileOpener::create() {
    return std::make_unique<DesktopFileOpener>();
}

DesktopFileOpener::DesktopFileOpener(QDBusConnection connection)
    : connection_(std::move(connection)) {}

void DesktopFileOpener::open(const QString& file) {
    openUrl(QUrl::fromLocalFile(file));
}

void DesktopFileOpener::showInFolder(const QString& file) {
    if (connection_.isConnected() && hasFileManager(connection_)) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            kFileManager, QStringLiteral("/org/freedesktop/FileManager1"), kFileManager,
            QStringLiteral("ShowItems"));
        // ShowItems takes a list of URIs, not paths, and then a startup id.
        call << QStringList{QUrl::fromLocalFile(file).toString()} << QString();
        // Does not wait for the answer, so a slow file manager cannot hold the caller.
        connection_.asyncCall(call);
        return;
    }
    // No file manager speaks the service: the folder itself, without the file selected.
    openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
}

}  // namespace tavelo::platform
