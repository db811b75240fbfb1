#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

namespace tavelo::platform {

// The picture a screenshot portal wrote for one of our requests. GNOME and KDE write it among
// the user's pictures (~/Pictures/Screenshot.png, Screenshot_…png): a whole, unredacted screen
// the user never asked to keep. Once read it goes, but only the file that request's answer
// named, and only when it plainly is the portal's new file: a regular file (no link, no folder)
// written after the request began, so an older picture the answer merely pointed at survives.
class PortalPictureFile {
public:
    // Begins a request now; `requestStarted` is for tests.
    explicit PortalPictureFile(QDateTime requestStarted = QDateTime::currentDateTimeUtc());

    // The local file the answer's `uri` names; empty when there is none or it is not local.
    static QString fromAnswer(const QVariantMap& results);

    // Whether `file` is the request's own new picture, and so ours to remove.
    bool isOwnPicture(const QString& file) const;
    // Removes `file` when it is the request's own picture; logs when that fails. True when the
    // file is gone afterwards because of us.
    bool removeIfOwn(const QString& file) const;

private:
    QDateTime requestStarted_;
};

}  // namespace tavelo::platform
