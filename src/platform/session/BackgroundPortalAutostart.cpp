/*
 * Asks the desktop portal to start or stop launching the program at login and records a granted
 * autostart in a state file, whose existence is all that isEnabled() looks at. registerItem() and
 * unregisterItem() both go through request() and differ only in the flag they pass. The state file
 * is touched only after the portal has confirmed that flag, so a timeout, a cancelled dialog or a
 * refusal leaves the record as it was.
 */
#include "platform/session/BackgroundPortalAutostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/portal/PortalRequest.h"

namespace tavelo::platform {

namespace {

const QString kBackgroundInterface = QStringLiteral("org.freedesktop.portal.Background");
// The user may be asked first.
constexpr int kAnswerTimeoutMilliseconds = 5 * 60 * 1000;

}  // namespace

BackgroundPortalAutostart::BackgroundPortalAutostart(QStringList commandLine, QString stateFile)
    : commandLine_(std::move(commandLine)), stateFile_(std::move(stateFile)) {}

bool BackgroundPortalAutostart::insideFlatpak() {
    return QFileInfo::exists(QStringLiteral("/.flatpak-info"));
}

bool BackgroundPortalAutostart::isEnabled() const {
    return QFileInfo(stateFile_).isFile();
}

bool BackgroundPortalAutostart::registerItem(QString* error) {
    return request(true, error);
}

bool BackgroundPortalAutostart::unregisterItem(QString* error) {
    return request(false, error);
}

// `error` must not be null, since each failure below writes through it. Other event handlers of
// this thread can run before this returns, which may take the full five minutes.
bool BackgroundPortalAutostart::request(bool autostart, QString* error) {
    const auto response = PortalRequest::runWhileHandlingEvents(
        kBackgroundInterface, QStringLiteral("RequestBackground"), {QString()},
        {{QStringLiteral("reason"),
          QStringLiteral("Tavelo waits in the tray for screenshot hot keys.")},
         {QStringLiteral("autostart"), autostart},
         {QStringLiteral("commandline"), commandLine_},
         {QStringLiteral("dbus-activatable"), false}},
        kAnswerTimeoutMilliseconds);
    if (!response) {
        *error = QStringLiteral("the desktop portal's Background service did not answer");
        return false;
    }
    if (response->code != 0) {
        *error = response->code == 1 ? QStringLiteral("the request was cancelled")
                                     : QStringLiteral("the desktop portal refused the request");
        return false;
    }
    // Code 0 does not yet mean the wish was granted; the results hold the decision. Asking for
    // true and getting false fails here, as does the reverse, and a missing key reads as false.
    const bool granted = response->results.value(QStringLiteral("autostart")).toBool();
    if (granted != autostart) {
        *error = autostart ? QStringLiteral("the desktop did not allow starting at login")
                           : QStringLiteral("the desktop kept starting Tavelo at login");
        return false;
    }
    if (!autostart) {
        if (QFileInfo::exists(stateFile_) && !QFile::remove(stateFile_)) {
            *error = QStringLiteral("cannot remove %1").arg(stateFile_);
            return false;
        }
        return true;
    }
    // If the folder cannot be made, opening the file below fails and reports it.
    QDir().mkpath(QFileInfo(stateFile_).absolutePath());
    QSaveFile state(stateFile_);
    // The command line is written as content, but this class never reads it back.
    if (!state.open(QIODevice::WriteOnly) || state.write(commandLine_.join(u' ').toUtf8()) < 0 ||
        !state.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(stateFile_, state.errorString());
        return false;
    }
    return true;
}

}  // namespace tavelo::platform
