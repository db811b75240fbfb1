#pragma once

#include <QString>

#include "platform/clipboard/ClipboardWriter.h"

namespace tavelo::platform {

// wl-copy (wl-clipboard) puts the image on a Wayland clipboard. Wayland gives the clipboard
// only to a client with keyboard focus, which a tray program without a window never has;
// wl-copy gets it through the compositor's data-control protocol or a brief surface of its
// own, then serves the data from a background process of its own.
class WlCopyClipboardWriter : public ClipboardWriter {
public:
    explicit WlCopyClipboardWriter(QString wlCopy);

    bool writeImage(const QImage& image) override;
    bool writeText(const QString& text) override;

private:
    QString wlCopy_;
};

}  // namespace tavelo::platform
