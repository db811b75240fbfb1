#pragma once

#include "platform/share/ShareTargets.h"

namespace tavelo::platform {

// Share targets from GIO's application registry (`GAppInfo` for "image/png"), and e-mail through
// `xdg-email --attach`, started directly without a shell.
class GioShareTargets : public ShareTargets {
public:
    static inline const QString pngMimeType = QStringLiteral("image/png");

    std::vector<Application> applications() override;
    std::optional<QString> openWith(const QString& applicationId, const QString& file) override;
    bool canEmail() override;
    std::optional<QString> email(const QString& file) override;
};

}  // namespace tavelo::platform
