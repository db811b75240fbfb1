#pragma once

#include <functional>

#include <QSize>
#include <QString>

namespace tavelo::platform {
class DesktopNotifier;
class SettingsStore;
}  // namespace tavelo::platform

namespace tavelo::app {

// What becomes of a screenshot the desktop's own tool saved, as the user chose in the home
// window: offered in a notification whose "Style" action opens it in the editor (the default),
// opened in the editor at once, or left alone. Nothing is read beyond the header until the user
// asks for the picture.
class DesktopScreenshotOffer {
public:
    // Loads the file and opens it in an editor.
    using Open = std::function<void(const QString& path)>;

    DesktopScreenshotOffer(platform::SettingsStore& settings, platform::DesktopNotifier& notifier,
                           Open open);

    void arrived(const QString& path, QSize size);

private:
    platform::SettingsStore& settings_;
    platform::DesktopNotifier& notifier_;
    Open open_;
};

}  // namespace tavelo::app
