#pragma once

#include <QString>

#include "platform/capture/ScreenCaptureTool.h"
#include "platform/portal/PortalPictureFile.h"

namespace tavelo::platform {

// The XDG desktop portal's Screenshot interface, the capture path every Wayland desktop offers
// (GNOME, KDE, wlroots through their portal backends).
class PortalScreenshotTool : public ScreenCaptureTool {
public:
    // What became of one request.
    enum class Outcome {
        taken,       // the portal wrote `file`
        cancelled,   // the user cancelled the desktop's own selection
        refused,     // the desktop keeps a "Deny" for Tavelo's screenshots
        unanswered,  // no answer in time (a permission question left open)
        failed,      // the portal is missing or failed
    };
    struct Answer {
        Outcome outcome = Outcome::failed;
        QString file;               // the picture, when taken
        PortalPictureFile picture;  // removes it once read
    };

    // How long a request without the user's own selection may wait: GNOME's permission
    // question is dropped by the portal itself after about 25 s without a Response.
    static constexpr int answerTimeoutMilliseconds = 30 * 1000;

    // Whether the session bus offers org.freedesktop.portal.Screenshot.
    static bool available();

    void capture(Region region, const QString& outputPath) override;
    QString name() const override { return QStringLiteral("portal"); }
    QString lastFailure() const override { return lastFailure_; }

    // Asks the portal for a screenshot and waits for the answer. Blocks the calling thread
    // only; `timeoutMilliseconds` 0 means the default for the kind of request.
    static Answer requestScreenshot(bool interactive, int timeoutMilliseconds = 0);
    // The outcome in words for the user; empty for a taken or cancelled screenshot.
    static QString describe(Outcome outcome);

private:
    QString lastFailure_;
};

}  // namespace tavelo::platform
