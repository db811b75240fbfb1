#include "imageio/PngDecoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "imageio/ImageSizeLimit.h"
#include "imageio/PngChunks.h"
#include "imageio/PngUnfilter.h"

namespace tavelo::imageio {

namespace {

using Byte = unsigned char;

constexpr std::size_t kChunkOverhead = PngChunks::kOverhead;
constexpr std::uint32_t kMaxLength = PngChunks::kMaxLength;
// Wider or taller images are left to Qt; no screen comes near, and (width + 1) stays an int.
constexpr std::uint32_t kMaxSide = 1u << 24;

constexpr auto tag = PngChunks::tag;
constexpr auto bigEndian32 = PngChunks::bigEndian32;

// The CRC covers the chunk's type and data.
bool crcMatches(const Byte* chunk, std::uint32_t length) {
    return libdeflate_crc32(0, chunk + 4, std::size_t(length) + 4) ==
           bigEndian32(chunk + 8 + length);
}

PngDecodeResult damaged(const char* why) {
    return {QImage(), QStringLiteral("damaged PNG file: ") + QString::fromLatin1(why)};
}

PngDecodeResult outOfMemory(std::uint32_t width, std::uint32_t height) {
    return {
        QImage(),
        QStringLiteral("not enough memory for an image of %1 × %2 pixels").arg(width).arg(height)};
}

struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int channels = 0;
};

// Where the compressed image data lies in the file: consecutive IDAT chunks from `first`.
struct ImageData {
    const Byte* first = nullptr;
    std::size_t chunks = 0;
    std::size_t bytes = 0;
};

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

std::optional<PngDecodeResult> decodeCommonPng(QByteArrayView file, qint64 allocationLimitBytes,
                                               const PngImageAllocator& allocate) {
    const auto* begin = reinterpret_cast<const Byte*>(file.data());
    const auto* end = begin + file.size();
    if (file.size() < qsizetype(sizeof PngChunks::kSignature) ||
        std::memcmp(begin, PngChunks::kSignature, sizeof PngChunks::kSignature) != 0) {
        return std::nullopt;
    }

    // The header must come first, whole and intact: everything else is read by its sizes.
    const Byte* p = begin + sizeof PngChunks::kSignature;
    constexpr std::uint32_t kHeaderLength = PngChunks::kHeaderLength;
    if (end - p < qsizetype(kChunkOverhead + kHeaderLength) || bigEndian32(p) != kHeaderLength ||
        bigEndian32(p + 4) != tag("IHDR")) {
        return damaged("the header is missing");
    }
    if (!crcMatches(p, kHeaderLength)) {
        return damaged("the header's checksum does not match");
    }
    Header header;
    header.width = bigEndian32(p + 8);
    header.height = bigEndian32(p + 12);
    const Byte bitDepth = p[16];
    const Byte colourType = p[17];
    if (header.width == 0 || header.height == 0 || header.width > kMaxLength ||
        header.height > kMaxLength) {
        return damaged("invalid image size");
    }
    // Compression, filter method and interlacing; other values than 0 are Qt's to judge.
    if (bitDepth != 8 || (colourType != 2 && colourType != 6) || p[18] != 0 || p[19] != 0 ||
        p[20] != 0 || header.width > kMaxSide || header.height > kMaxSide) {
        return std::nullopt;
    }
    header.channels = colourType == 6 ? 4 : 3;
    if (auto tooLarge = exceedsAllocationLimit(header.width, header.height, allocationLimitBytes)) {
        return PngDecodeResult{QImage(), *tooLarge};
    }
    p += kChunkOverhead + kHeaderLength;

    // Find the image data. Chunks after it cannot change the pixels, so reading stops there, and a
    // file cut short after it still decodes when the data inflates whole and checks out.
    ImageData data;
    for (;;) {
        if (end - p < 8) {
            if (data.chunks > 0) {
                break;
            }
            return damaged("the file ends early");
        }
        const std::uint32_t length = bigEndian32(p);
        const std::uint32_t type = bigEndian32(p + 4);
        if (data.chunks > 0 && type != tag("IDAT")) {
            break;
        }
        if (length > kMaxLength) {
            return damaged("invalid chunk length");
        }
        if (std::size_t(end - p) < kChunkOverhead ||
            std::size_t(end - p) - kChunkOverhead < length) {
            return damaged("the file ends early");
        }
        if (type == tag("IDAT")) {
            if (!crcMatches(p, length)) {
                return damaged("the image data's checksum does not match");
            }
            if (data.chunks == 0) {
                data.first = p;
            }
            ++data.chunks;
            data.bytes += length;
        } else if (type == tag("IEND")) {
            return damaged("there is no image data");
        } else if (type == tag("IHDR")) {
            return damaged("a second header");
        } else if (type == tag("tRNS")) {
            return std::nullopt;  // a colour key makes pixels transparent
        } else if (type != tag("PLTE") && !PngChunks::isAncillary(p)) {
            return std::nullopt;  // an unknown chunk marked critical
        }
        p += kChunkOverhead + length;
    }

    const bool alpha = header.channels == 4;
    const int width = int(header.width);
    const int height = int(header.height);
    const QImage::Format format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const std::size_t lineBytes = std::size_t(width) * 4;
    const std::size_t imageBytes = lineBytes * std::size_t(height);
    const std::size_t stride = std::size_t(width) * header.channels + 1;
    const std::size_t filteredBytes = stride * std::size_t(height);
    const std::size_t joinedBytes = data.chunks > 1 ? data.bytes : 0;

    // Fresh memory costs more here than the inflating, so the compressed and the filtered data
    // live in the image's own memory while it is decoded: the joined chunks at its start, the
    // filtered rows at its end. Unfiltering from the top never overwrites a filtered row still to
    // be read when each row's pixels end before the next filtered row starts; RGB rows, 3 bytes
    // a pixel and 1 a row, need (width - 1) × height bytes in front of them for that, RGBA rows
    // (4 and 1) none. Rows added below the image make the room, and the image returned leaves
    // them out. Data longer than the filtered rows (stored blocks of noise) is joined apart,
    // which keeps the added rows few.
    const bool joinApart = joinedBytes > filteredBytes;
    const std::size_t front = std::max(joinApart ? 0 : joinedBytes,
                                       alpha ? 0 : (std::size_t(width) - 1) * std::size_t(height));
    const std::size_t needed = front + filteredBytes;
    const int extraRows =
        needed > imageBytes ? int((needed - imageBytes + lineBytes - 1) / lineBytes) : 0;
    QImage memory = allocate(QSize(width, height + extraRows), format);
    if (memory.isNull() || memory.width() != width || memory.height() != height + extraRows ||
        memory.format() != format) {
        return outOfMemory(header.width, header.height);
    }
    // Taken before `memory` is handed on: a second reference would make the image copy itself
    // on its first write.
    Byte* const bits = memory.bits();
    const qsizetype bytesPerLine = memory.bytesPerLine();
    const auto memoryBytes = std::size_t(memory.sizeInBytes());
    QImage image;
    if (extraRows == 0) {
        image = std::move(memory);
    } else {
        auto* owner = new QImage(std::move(memory));
        image = QImage(
            bits, width, height, bytesPerLine, format,
            [](void* whole) { delete static_cast<QImage*>(whole); }, owner);
        if (image.isNull()) {
            delete owner;
            return outOfMemory(header.width, header.height);
        }
    }
    Byte* filtered = bits + (memoryBytes - filteredBytes);
    QImage scratch;
    if (bytesPerLine != qsizetype(lineBytes)) {
        // Padded lines break the layout above; the filtered rows take memory of their own.
        scratch = allocate(QSize(width + 1, height), QImage::Format_ARGB32);
        if (scratch.isNull() || std::size_t(scratch.sizeInBytes()) < filteredBytes) {
            return outOfMemory(header.width, header.height);
        }
        filtered = scratch.bits();
    }

    // libdeflate wants the whole stream in one piece.
    const Byte* compressed = data.first + 8;
    std::unique_ptr<Byte[]> joinedApart;
    if (data.chunks > 1) {
        Byte* joined = bits;
        if (joinApart) {
            joinedApart.reset(new (std::nothrow) Byte[joinedBytes]);
            if (!joinedApart) {
                return outOfMemory(header.width, header.height);
            }
            joined = joinedApart.get();
        }
        const Byte* chunk = data.first;
        std::size_t at = 0;
        for (std::size_t i = 0; i < data.chunks; ++i) {
            const std::uint32_t length = bigEndian32(chunk);
            std::memcpy(joined + at, chunk + 8, length);
            at += length;
            chunk += kChunkOverhead + length;
        }
        compressed = joined;
    }

    const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> inflater(
        libdeflate_alloc_decompressor());
    if (!inflater) {
        return outOfMemory(header.width, header.height);
    }
    // Without the count of bytes produced, anything but exactly the rows' size fails.
    switch (libdeflate_zlib_decompress(inflater.get(), compressed, data.bytes, filtered,
                                       filteredBytes, nullptr)) {
        case LIBDEFLATE_SUCCESS:
            break;
        case LIBDEFLATE_INSUFFICIENT_SPACE:
            // More data than the rows need: libpng ignores the excess, so let it decode this.
            return std::nullopt;
        default:
            return damaged("the image data is corrupt or incomplete");
    }
    joinedApart.reset();

    if (!unfilterPngRows(filtered, image)) {
        return damaged("unknown row filter");
    }
    return PngDecodeResult{std::move(image), {}};
}

}  // namespace tavelo::imageio
