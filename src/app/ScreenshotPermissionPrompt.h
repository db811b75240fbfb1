#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QString>

#include <QMessageBox>

namespace tavelo::platform {
class DesktopNotifier;
}

namespace tavelo::app {

// What Tavelo says around the desktop's own screenshot permission (GNOME asks once, "Allow
// Applications to Take Screenshots?", and keeps the answer in the portal's permission store,
// with no settings page to change it): a word before the question comes up the first time, and
// after a refusal or a question left open, what happened and the one way out.
class ScreenshotPermissionPrompt : public QObject {
    Q_OBJECT
public:
    // `viaPortal`: whether captures go through the desktop portal at all; without it the prompt
    // never says anything.
    ScreenshotPermissionPrompt(platform::DesktopNotifier& notifier, bool viaPortal,
                               QObject* parent = nullptr);

    // Runs `proceed` now, or once the user has read why the desktop is about to ask (the first
    // capture while the store holds no answer); `cancelled` instead when the user cancels.
    void beforeCapture(std::function<void()> proceed, std::function<void()> cancelled);
    // After a capture that ended with `failure`: a refusal kept by the desktop is explained,
    // with "Allow Again", which forgets it and runs `retry` (the desktop then asks again); a
    // question left unanswered gets a notice.
    void afterFailure(const QString& failure, std::function<void()> retry);

    // The open explanation, if any (for tests).
    QMessageBox* openBox() const { return box_; }

private:
    platform::DesktopNotifier& notifier_;
    bool viaPortal_;
    bool explained_ = false;
    QPointer<QMessageBox> box_;
};

}  // namespace tavelo::app
