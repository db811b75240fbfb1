#pragma once

#include <cstdint>

namespace tavelo::imageio {

// The framing of PNG chunks, shared by the decoder and the chunk filter.
struct PngChunks {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr std::uint32_t kOverhead = 12;  // length, type and CRC
    static constexpr std::uint32_t kMaxLength = 0x7fffffff;
    static constexpr std::uint32_t kHeaderLength = 13;

    static constexpr std::uint32_t tag(const char (&name)[5]) {
        return std::uint32_t((unsigned char)name[0]) << 24 |
               std::uint32_t((unsigned char)name[1]) << 16 |
               std::uint32_t((unsigned char)name[2]) << 8 | std::uint32_t((unsigned char)name[3]);
    }

    static std::uint32_t bigEndian32(const unsigned char* p) {
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
               std::uint32_t(p[3]);
    }

    // Ancillary chunks have bit 5 of the first type byte set.
    static bool isAncillary(const unsigned char* chunk) { return (chunk[4] & 0x20) != 0; }
};

}  // namespace tavelo::imageio
