#pragma once

#include <QImage>

namespace tavelo::ocr {

// The grey levels the text search and the recogniser work on. Qt's own conversion to grey
// follows colour spaces and takes tens of milliseconds for a full-screen capture, on the path
// every pass waits for; text needs only the plain luma of each pixel.
class Greyscale {
public:
    // An 8-bit grey copy of `image`, translucent pixels shown on white; null when `image` is
    // null or cannot be converted.
    static QImage of(const QImage& image);
};

}  // namespace tavelo::ocr
