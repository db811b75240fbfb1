#pragma once

#include <optional>

#include <QString>

class QImage;
class QIODevice;

namespace tavelo::imageio {

// How encodePng spreads its work. Every row is Paeth filtered, then deflated in independent slices
// of about 1 MiB of rows spread over a few threads and joined into one stream: slices of plain
// background as runs of the previous byte (RleDeflater), the others by libdeflate
// (PieceDeflater), whose full LZ77 finds the repeats of text and controls that runs miss. On
// styled screenshots the files come out within 8 % of ImageMagick's (bench/compare-png.sh).
struct PngEncodeSettings {
    // 0 uses every core, up to four. The bytes written do not depend on it.
    int maxThreads = 0;
};

// Encodes `image` as an 8-bit RGBA PNG (RGB when it has no alpha channel or every pixel is
// opaque) into `out`, which must be open for writing. Premultiplied pixels are un-premultiplied
// exactly as QImage::convertToFormat(Format_ARGB32) does. Returns an empty optional on success,
// else a short human-readable reason (null image, write error, out of memory).
std::optional<QString> encodePng(const QImage& image, QIODevice& out,
                                 const PngEncodeSettings& settings = {});

}  // namespace tavelo::imageio
