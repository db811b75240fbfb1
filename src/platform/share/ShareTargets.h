#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QString>

namespace tavelo::platform {

// Where a picture file can be sent from the editor: the applications the desktop has registered
// for PNG pictures, and an e-mail with the file attached.
class ShareTargets {
public:
    struct Application {
        QString id;        // the desktop entry, e.g. "org.gnome.eog.desktop"
        QString name;      // as the desktop shows it
        QString iconName;  // a theme icon name, or empty
    };

    virtual ~ShareTargets() = default;

    // The applications that open PNG pictures, in the desktop's order of preference.
    virtual std::vector<Application> applications() = 0;
    // Opens `file` in the application; the reason when it could not be started.
    virtual std::optional<QString> openWith(const QString& applicationId, const QString& file) = 0;

    // Whether an e-mail composer can be started at all.
    virtual bool canEmail() = 0;
    // Starts a new e-mail with `file` attached; the reason when it could not be started.
    virtual std::optional<QString> email(const QString& file) = 0;

    // GIO's registry of applications and xdg-email.
    static std::unique_ptr<ShareTargets> create();
};

}  // namespace tavelo::platform
