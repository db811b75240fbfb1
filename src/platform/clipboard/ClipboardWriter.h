#pragma once

#include <memory>

class QImage;
class QString;

namespace tavelo::platform {

// Puts an image, or text, on the desktop's clipboard as its only content.
class ClipboardWriter {
public:
    virtual ~ClipboardWriter() = default;
    // Replaces the clipboard's contents with the image; false when the clipboard refused it.
    virtual bool writeImage(const QImage& image) = 0;
    // Replaces the clipboard's contents with plain text; false when the clipboard refused it.
    virtual bool writeText(const QString& text) = 0;
};

}  // namespace tavelo::platform
