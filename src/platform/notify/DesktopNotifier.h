#pragma once

#include <functional>

#include <QString>

namespace tavelo::platform {

// Posts a short message to the desktop's notification service. Delivery is best effort: when no
// service runs, or the user turned notifications off, the message is dropped.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;

    // Asks for permission to show notifications. Desktop notification services ask nothing, so
    // the default does nothing.
    virtual void requestPermission() {}

    // Shows one notification at once; never waits for the service.
    virtual void notify(const QString& title, const QString& body) = 0;

    // A notification about a file just written, with "Open" and "Show in Folder" where the
    // service offers actions; a plain one where it does not.
    virtual void notifyFile(const QString& title, const QString& body, const QString& file) {
        (void)file;
        notify(title, body);
    }

    // A notification offering one action (a button, and a click on the notification itself);
    // `act` runs on the main thread when the user picks it. A later offer replaces an earlier
    // one still shown, so a burst leaves one notification. Where the service shows no actions
    // the notification goes plain.
    virtual void offerAction(const QString& title, const QString& body, const QString& /*label*/,
                             const std::function<void()>& /*act*/) {
        notify(title, body);
    }
};

}  // namespace tavelo::platform
