#pragma once

#include <vector>

#include "platform/capture/ScreenReader.h"

namespace tavelo::platform {

// Reads the screens through the desktop portal's non-interactive screenshot, the one way to see
// them on a Wayland desktop without grim (GNOME, KDE), so the area selector has a frozen screen
// there too. The portal hands back one picture of the whole desktop; it is cut into the screens.
// A request may wait for the user (some desktops ask once whether Tavelo may take screenshots):
// the event loop runs meanwhile, so the tray keeps answering; callers must expect events (a
// second capture request) to arrive during a read.
class PortalScreenReader : public ScreenReader {
public:
    QImage readPrimaryScreen() override;
    std::vector<ScreenPixels> readScreens() override;
    QString name() const override { return QStringLiteral("portal"); }
    QString lastFailure() const override { return lastFailure_; }

    // `desktop` cut into `screens`. The picture covers the screens' bounding box in Qt's
    // coordinates, at whatever scale the desktop drew it; each screen's part is brought to its
    // own device pixels. Empty when the picture is null or there are no screens.
    static std::vector<ScreenPixels> cut(const QImage& desktop,
                                         const std::vector<ScreenArea>& screens);

private:
    // The desktop's picture, read through the portal; null when refused or failed.
    QImage readDesktop();
    QString lastFailure_;
};

}  // namespace tavelo::platform
