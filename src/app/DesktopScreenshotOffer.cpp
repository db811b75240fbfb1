/*
 * Routes each newly arrived screenshot by the user's setting: log and stop, open at once, or post
 * a notification whose action opens it later. All routes that open the picture go through the one
 * callback given at construction. The settings store and the notifier are held by reference, so
 * both must outlive this object.
 */
#include "app/DesktopScreenshotOffer.h"

#include <QFileInfo>

#include "platform/LogLine.h"
#include "platform/files/DesktopScreenshotSetting.h"
#include "platform/notify/DesktopNotifier.h"

namespace tavelo::app {

using platform::DesktopScreenshotChoice;
using platform::logLine;

DesktopScreenshotOffer::DesktopScreenshotOffer(platform::SettingsStore& settings,
                                               platform::DesktopNotifier& notifier, Open open)
    : settings_(settings), notifier_(notifier), open_(std::move(open)) {}

void DesktopScreenshotOffer::arrived(const QString& path, QSize size) {
    const QString name = QFileInfo(path).fileName();
    // The setting is read on every arrival, so a changed choice applies from the next screenshot
    // on without a restart.
    switch (platform::DesktopScreenshotSetting::read(settings_)) {
        case DesktopScreenshotChoice::ignore:
            logLine(QStringLiteral("🗂 New screenshot %1 left alone, as set").arg(name));
            return;
        case DesktopScreenshotChoice::openEditor:
            logLine(QStringLiteral("🗂 Opening new screenshot %1 in the editor").arg(name));
            open_(path);
            return;
        case DesktopScreenshotChoice::offerToStyle:
            break;
    }
    logLine(QStringLiteral("🗂 Offering to style new screenshot %1 (%2 × %3)")
                .arg(name)
                .arg(size.width())
                .arg(size.height()));
    // The action may run long after this call has returned, so it holds its own copies of the
    // callback, path and name and never touches this object.
    notifier_.offerAction(QStringLiteral("New Screenshot"),
                          QStringLiteral("%1 (%2 × %3). Style it in Tavelo?")
                              .arg(name)
                              .arg(size.width())
                              .arg(size.height()),
                          QStringLiteral("Style"), [open = open_, path, name] {
                              logLine(QStringLiteral("🎨 Styling %1").arg(name));
                              open(path);
                          });
}

}  // namespace tavelo::app
