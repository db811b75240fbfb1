#pragma once

#include <optional>

#include <QString>

class QImage;
class QIODevice;

namespace tavelo::imageio {

// How encodePng spreads its work. Every row is Paeth filtered, in bands spread over a few threads,
// then the whole image is deflated at once by libdeflate: LZ77 over the whole image finds the
// repeats of text and controls that runs alone miss, for files no larger than ImageMagick's at a
// fraction of its time.
struct PngEncodeSettings {
    // 0 uses every core, up to four. The bytes written do not depend on it.
    int maxThreads = 0;
};

// Encodes `image` as an 8-bit RGBA PNG (RGB when it has no alpha channel or every pixel is
// opaque) into `out`, which must be open for writing. Premultiplied pixels are un-premultiplied exactly as
// QImage::convertToFormat(Format_ARGB32) does. Returns an empty optional on success, else a short
// human-readable reason (null image, write error, out of memory).
std::optional<QString> encodePng(const QImage& image, QIODevice& out,
                                 const PngEncodeSettings& settings = {});

}  // namespace tavelo::imageio
