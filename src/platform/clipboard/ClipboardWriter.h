#pragma once

#include <memory>

class QImage;

namespace tavelo::platform {

// Puts an image on the desktop's clipboard as its only content.
class ClipboardWriter {
public:
    virtual ~ClipboardWriter() = default;
    // Replaces the clipboard's contents with the image; false when the clipboard refused it.
    virtual bool writeImage(const QImage& image) = 0;
};

}  // namespace tavelo::platform
