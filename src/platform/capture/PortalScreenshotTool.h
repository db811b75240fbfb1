#pragma once

#include <optional>

#include <QString>

#include "platform/capture/ScreenCaptureTool.h"

namespace tavelo::platform {

// The XDG desktop portal's Screenshot interface, the capture path every Wayland desktop offers
// (GNOME, KDE, wlroots through their portal backends).
class PortalScreenshotTool : public ScreenCaptureTool {
public:
    // Whether the session bus offers org.freedesktop.portal.Screenshot.
    static bool available();

    void capture(Region region, const QString& outputPath) override;
    QString name() const override { return QStringLiteral("portal"); }

    // Asks the portal for a screenshot and returns the local file it wrote, or empty when the
    // user cancelled or the portal failed. Blocks the calling thread only.
    static QString requestScreenshot(bool interactive);

    // Whether `file` lies in the temporary folder (TMPDIR, else /tmp) or below it.
    static bool inTemporaryFolder(const QString& file);
};

}  // namespace tavelo::platform
