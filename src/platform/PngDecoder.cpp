#include "platform/PngDecoder.h"

#include <libdeflate.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/PngUnfilter.h"

namespace tavelo::platform {

namespace {

using Byte = unsigned char;

constexpr Byte kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t kChunkOverhead = 12;  // length, type and CRC
constexpr std::uint32_t kMaxLength = 0x7fffffff;
// Wider or taller images are left to Qt; no screen comes near, and (width + 1) stays an int.
constexpr std::uint32_t kMaxSide = 1u << 24;

constexpr std::uint32_t tag(const char (&name)[5]) {
    return std::uint32_t(Byte(name[0])) << 24 | std::uint32_t(Byte(name[1])) << 16 |
           std::uint32_t(Byte(name[2])) << 8 | std::uint32_t(Byte(name[3]));
}

std::uint32_t bigEndian32(const Byte* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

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
    if (file.size() < qsizetype(sizeof kSignature) ||
        std::memcmp(begin, kSignature, sizeof kSignature) != 0) {
        return std::nullopt;
    }

    // The header must come first, whole and intact: everything else is read by its sizes.
    const Byte* p = begin + sizeof kSignature;
    constexpr std::uint32_t kHeaderLength = 13;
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
    if (qint64(header.width) * header.height * 4 > allocationLimitBytes) {
        return PngDecodeResult{
            QImage(), QStringLiteral("image of %1 × %2 pixels is larger than the %3 MB limit")
                          .arg(header.width)
                          .arg(header.height)
                          .arg(allocationLimitBytes / (1024 * 1024))};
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
        } else if (type != tag("PLTE") && (p[4] & 0x20) == 0) {
            return std::nullopt;  // an unknown chunk marked critical
        }
        p += kChunkOverhead + length;
    }

    const bool alpha = header.channels == 4;
    const QSize size(int(header.width), int(header.height));
    const QImage::Format format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    QImage image = allocate(size, format);
    if (image.isNull() || image.size() != size || image.format() != format) {
        return outOfMemory(header.width, header.height);
    }
    Byte* const bits = image.bits();
    const auto imageBytes = std::size_t(image.sizeInBytes());
    const qsizetype bytesPerLine = image.bytesPerLine();

    // The filtered RGB rows take 3 bytes a pixel and one a row, fewer than the 4 a pixel the image
    // has, so they are inflated into the image's tail: fresh memory costs more here than the
    // inflating. Row y's pixels then end before the filtered row y + 1 starts, so unfiltering
    // from the top never overwrites rows still to be read. RGBA rows do not fit and take scratch
    // memory, as do images whose lines are padded.
    const std::size_t rowBytes = std::size_t(header.width) * header.channels;
    const std::size_t stride = rowBytes + 1;
    const std::size_t filteredBytes = stride * header.height;
    QImage scratch;
    Byte* filtered = nullptr;
    std::size_t spareBytes = 0;  // at the image's start while inflating
    if (!alpha && bytesPerLine == qsizetype(header.width) * 4) {
        filtered = bits + (imageBytes - filteredBytes);
        spareBytes = imageBytes - filteredBytes;
    } else {
        scratch = allocate(QSize(size.width() + 1, size.height()), QImage::Format_ARGB32);
        if (scratch.isNull() || std::size_t(scratch.sizeInBytes()) < filteredBytes) {
            return outOfMemory(header.width, header.height);
        }
        filtered = scratch.bits();
        spareBytes = imageBytes;
    }

    // libdeflate wants the whole stream in one piece; the joined chunks go to the free part of
    // the image where they fit.
    const Byte* compressed = data.first + 8;
    std::unique_ptr<Byte[]> joinedStorage;
    if (data.chunks > 1) {
        Byte* joined = bits;
        if (data.bytes > spareBytes) {
            joinedStorage.reset(new (std::nothrow) Byte[data.bytes]);
            if (!joinedStorage) {
                return outOfMemory(header.width, header.height);
            }
            joined = joinedStorage.get();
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
    joinedStorage.reset();

    if (!unfilterPngRows(filtered, image)) {
        return damaged("unknown row filter");
    }
    return PngDecodeResult{std::move(image), {}};
}

}  // namespace tavelo::platform
