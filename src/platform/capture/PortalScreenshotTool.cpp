#include "platform/capture/PortalScreenshotTool.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "imageio/OwnFiles.h"
#include "platform/LogLine.h"
#include "platform/portal/PortalNames.h"
#include "platform/portal/PortalRequest.h"
#include "platform/portal/ScreenshotPermission.h"

namespace tavelo::platform {

namespace {

// With its own selection the desktop waits for the user, who may take a while.
constexpr int kInteractiveTimeoutMilliseconds = 5 * 60 * 1000;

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

PortalScreenshotTool::Answer PortalScreenshotTool::requestScreenshot(bool interactive,
                                                                     int timeoutMilliseconds) {
    if (timeoutMilliseconds <= 0) {
        timeoutMilliseconds =
            interactive ? kInteractiveTimeoutMilliseconds : answerTimeoutMilliseconds;
    }
    Answer answer;
    QElapsedTimer waited;
    waited.start();
    const auto response = PortalRequest::run(
        portal::screenshotInterface, QStringLiteral("Screenshot"), {QString()},
        {{QStringLiteral("interactive"), interactive}, {QStringLiteral("modal"), true}},
        timeoutMilliseconds);
    if (!response) {
        answer.outcome =
            waited.elapsed() >= timeoutMilliseconds ? Outcome::unanswered : Outcome::failed;
    } else if (response->code == 0) {
        answer.file = PortalPictureFile::fromAnswer(response->results);
        // Tavelo's own: never offered as a new screenshot by the watcher.
        imageio::OwnFiles::claim(answer.file);
        answer.outcome = answer.file.isEmpty() ? Outcome::failed : Outcome::taken;
    } else if (response->code == 1) {
        answer.outcome = Outcome::cancelled;
    } else {
        // GNOME answers a kept "Deny" like any other failure; the store tells them apart.
        answer.outcome = ScreenshotPermission().state() == ScreenshotPermission::State::denied
                             ? Outcome::refused
                             : Outcome::failed;
    }
    if (const QString failure = describe(answer.outcome); !failure.isEmpty()) {
        logLine(QStringLiteral("❌ Screenshot through the desktop portal: %1").arg(failure));
    }
    return answer;
}

QString PortalScreenshotTool::describe(Outcome outcome) {
    switch (outcome) {
        case Outcome::taken:
        case Outcome::cancelled:
            return QString();
        case Outcome::refused:
            return QStringLiteral(
                "the desktop does not allow Tavelo to take screenshots (the answer to its "
                "question was \"Deny\")");
        case Outcome::unanswered:
            return QStringLiteral("the desktop gave no answer within %1 s; try again")
                .arg(answerTimeoutMilliseconds / 1000);
        case Outcome::failed:
            return QStringLiteral("the desktop's screenshot service failed");
    }
    return QString();
}

void PortalScreenshotTool::capture(Region region, const QString& outputPath) {
    const bool interactive = region == Region::interactiveArea;
    Answer answer;
    // The request runs on a thread of its own while this one waits, as for any other tool: no
    // other event of the program is handled in between.
    QThread* worker =
        QThread::create([interactive, &answer] { answer = requestScreenshot(interactive); });
    worker->start();
    worker->wait();
    delete worker;
    lastFailure_ = describe(answer.outcome);
    // The portal's own file (among the user's pictures on GNOME and KDE) goes once copied.
    if (!answer.file.isEmpty() && QFile::copy(answer.file, outputPath)) {
        answer.picture.removeIfOwn(answer.file);
    }
}

}  // namespace tavelo::platform
