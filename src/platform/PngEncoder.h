#pragma once

#include <optional>

#include <QString>

class QImage;
class QIODevice;

namespace tavelo::platform {

// How encodePng trades size for speed. The defaults are what the product writes: every row Paeth
// filtered, then deflated with run-length matches only (zlib's Z_RLE), in independent slices of
// about 1 MiB of rows spread over a few threads. On styled screenshots that is several times
// faster than libpng's defaults for a file about 1.2 times as large; the other choices are here so
// the benchmark can keep measuring them.
struct PngEncodeSettings {
    enum class Filter { None, Sub, Up, Paeth };
    Filter filter = Filter::Paeth;
    // Full LZ77 matching at this zlib level (1…9) instead of run-length matches only.
    std::optional<int> zlibLevel;
    // 0 uses every core, up to four. The bytes written do not depend on it.
    int maxThreads = 0;
};

// Encodes `image` as an 8-bit RGBA PNG (RGB when it has no alpha channel) into `out`, which must be
// open for writing. Premultiplied pixels are un-premultiplied exactly as
// QImage::convertToFormat(Format_ARGB32) does. Returns an empty optional on success, else a short
// human-readable reason (null image, write error, out of memory).
std::optional<QString> encodePng(const QImage& image, QIODevice& out,
                                 const PngEncodeSettings& settings = {});

}  // namespace tavelo::platform
