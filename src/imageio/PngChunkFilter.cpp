/*
 * Rebuilds a PNG in a new buffer in a single walk over its chunks, checking only their framing and
 * order, not their CRCs. Before the first IDAT any break in the framing is an error; after it, the
 * walk just stops and the copy is closed with an end chunk of its own.
 */
#include "imageio/PngChunkFilter.h"

#include <cstring>

#include "imageio/PngChunks.h"

namespace tavelo::imageio {

namespace {

using Byte = unsigned char;

PngChunkFilter::Filtered damaged(const char* why) {
    return {{}, QStringLiteral("damaged PNG file: ") + QString::fromLatin1(why)};
}

// `length` counts the data alone. The caller has checked that the whole chunk lies within the
// file.
void append(QByteArray& out, const Byte* chunk, std::uint32_t length) {
    out.append(reinterpret_cast<const char*>(chunk), qsizetype(length) + PngChunks::kOverhead);
}

}  // namespace

PngChunkFilter::Filtered PngChunkFilter::imageChunks(QByteArrayView file) {
    const auto* p = reinterpret_cast<const Byte*>(file.data());
    const auto* end = p + file.size();
    if (file.size() < qsizetype(sizeof PngChunks::kSignature) ||
        std::memcmp(p, PngChunks::kSignature, sizeof PngChunks::kSignature) != 0) {
        return damaged("no PNG signature");
    }
    QByteArray out;
    // At most the whole file plus the closing chunk, so appending never reallocates.
    out.reserve(file.size() + qsizetype(PngChunks::kOverhead));
    out.append(reinterpret_cast<const char*>(p), sizeof PngChunks::kSignature);
    p += sizeof PngChunks::kSignature;

    bool header = false;
    bool imageData = false;
    std::uint32_t ancillaryKept = 0;
    for (;;) {
        if (end - p < qsizetype(PngChunks::kOverhead)) {
            if (imageData) {
                break;
            }
            return damaged("the file ends early");
        }
        const std::uint32_t length = PngChunks::bigEndian32(p);
        const std::uint32_t type = PngChunks::bigEndian32(p + 4);
        // Tested before the length, so a nonsense length after the image data does no harm.
        if (imageData && type != PngChunks::tag("IDAT")) {
            break;
        }
        if (length > PngChunks::kMaxLength) {
            return damaged("invalid chunk length");
        }
        // Subtracting is safe from wrapping, as at least kOverhead bytes are left here.
        if (std::size_t(end - p) - PngChunks::kOverhead < length) {
            if (imageData) {
                break;
            }
            return damaged("the file ends early");
        }
        if (!header) {
            if (type != PngChunks::tag("IHDR") || length != PngChunks::kHeaderLength) {
                return damaged("the header is missing");
            }
            header = true;
            append(out, p, length);
        } else if (type == PngChunks::tag("IDAT")) {
            imageData = true;
            append(out, p, length);
        } else if (type == PngChunks::tag("IEND")) {
            return damaged("there is no image data");
        } else if (!PngChunks::isAncillary(p)) {
            // The first test keeps the sum from overflowing. With 7.5 MiB kept, a 1 MiB chunk is
            // dropped, yet a later one of 0.5 MiB still fits.
            append(out, p, length);
        } else if (length <= kMaxAncillaryBytes && ancillaryKept + length <= kMaxAncillaryTotal) {
            ancillaryKept += length;
            append(out, p, length);
        }
        p += PngChunks::kOverhead + length;
    }

    // IEND carries no data, so its CRC is constant.
    static constexpr Byte kEnd[PngChunks::kOverhead] = {0,   0,   0,    0,    'I',  'E',
                                                        'N', 'D', 0xae, 0x42, 0x60, 0x82};
    out.append(reinterpret_cast<const char*>(kEnd), sizeof kEnd);
    return {out, {}};
}

}  // namespace tavelo::imageio
