#pragma once

#include "platform/clipboard/ClipboardWriter.h"

namespace tavelo::platform {

// Qt's clipboard. On X11 the program owns the selection and serves it for as long as it runs,
// which the tray program does.
class QtClipboardWriter : public ClipboardWriter {
public:
    bool writeImage(const QImage& image) override;
    bool writeText(const QString& text) override;
};

}  // namespace tavelo::platform
