#include "platform/capture/PortalScreenshotTool.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include "imageio/OwnFiles.h"
#include "platform/portal/PortalNames.h"
#include "platform/portal/PortalRequest.h"

namespace tavelo::platform {

namespace {

// An interactive selection may take the user a while; a portal that never answers must not
// hold the program for ever.
constexpr int kAnswerTimeoutMilliseconds = 10 * 60 * 1000;

}  // namespace

bool PortalScreenshotTool::available() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    // Reading the interface's version both starts an activatable portal and tells whether one of
    // its backends implements screenshots at all.
    QDBusMessage get = QDBusMessage::createMethodCall(
        portal::service, portal::objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << portal::screenshotInterface << QStringLiteral("version");
    const QDBusMessage reply = bus.call(get, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool PortalScreenshotTool::inTemporaryFolder(const QString& file) {
    const QString folder = QFileInfo(file).canonicalPath();
    const QString temporary = QFileInfo(QDir::tempPath()).canonicalFilePath();
    return !folder.isEmpty() && !temporary.isEmpty() &&
           (folder == temporary || folder.startsWith(temporary + u'/'));
}

QString PortalScreenshotTool::requestScreenshot(bool interactive) {
    const auto response = PortalRequest::run(
        portal::screenshotInterface, QStringLiteral("Screenshot"), {QString()},
        {{QStringLiteral("interactive"), interactive}, {QStringLiteral("modal"), true}},
        kAnswerTimeoutMilliseconds);
    if (!response || response->code != 0) {
        return QString();
    }
    const QString file =
        QUrl(response->results.value(QStringLiteral("uri")).toString()).toLocalFile();
    // Tavelo's own: never offered as a new screenshot by the watcher.
    imageio::OwnFiles::claim(file);
    return file;
}

void PortalScreenshotTool::capture(Region region, const QString& outputPath) {
    const bool interactive = region == Region::interactiveArea;
    QString written;
    // The request runs on a thread of its own while this one waits, as for any other tool: no
    // other event of the program is handled in between.
    QThread* worker =
        QThread::create([interactive, &written] { written = requestScreenshot(interactive); });
    worker->start();
    worker->wait();
    delete worker;
    // A backend that writes into a temporary folder leaves its file for nobody else to clean
    // up: once copied it goes. A file elsewhere (the desktop's Pictures folder) is the user's.
    if (!written.isEmpty() && QFile::copy(written, outputPath) && inTemporaryFolder(written)) {
        QFile::remove(written);
    }
}

}  // namespace tavelo::platform
