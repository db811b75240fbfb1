#pragma once

#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tavelo::imageio {

// Prepares a PNG for libpng (through Qt), which reads every chunk a file declares: a damaged
// chunk after the image data that claims gigabytes made it read for seconds and allocate
// gigabytes before failing. The copy handed on keeps the header, the chunks before the image
// data that are critical or of a reasonable size, and the image data, then ends. Chunks after
// the image data cannot change the pixels, so a file cut short or damaged there decodes as the
// common path does.
class PngChunkFilter {
public:
    // Larger ancillary chunks (text, colour profiles, metadata) are left out; the pixels never
    // depend on them.
    static constexpr std::uint32_t kMaxAncillaryBytes = 1 << 20;
    static constexpr std::uint32_t kMaxAncillaryTotal = 8 << 20;

    struct Filtered {
        QByteArray bytes;  // empty on failure
        QString error;
    };

    // `file` must start with the PNG signature.
    static Filtered imageChunks(QByteArrayView file);
};

}  // namespace tavelo::imageio
