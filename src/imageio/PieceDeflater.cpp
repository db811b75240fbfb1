#include "imageio/PieceDeflater.h"

#include <libdeflate.h>
#include <zlib.h>

#include <new>
#include <optional>

namespace tavelo::imageio {

namespace {

// Where the final block of a raw deflate stream starts, in bits, and how many bits of the last
// byte it leaves unused; nothing if zlib cannot read the stream.
struct FinalBlock {
    std::size_t headerBit = 0;
    int unusedBits = 0;
};

std::optional<FinalBlock> findFinalBlock(std::span<const std::uint8_t> stream,
                                         std::vector<std::uint8_t>& scratch) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) {
        return std::nullopt;
    }
    // Inflated bytes are not needed; zlib keeps its own window for back-references.
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    std::optional<FinalBlock> found;
    std::size_t header = 0;
    for (;;) {
        z.next_out = scratch.data();
        z.avail_out = static_cast<uInt>(scratch.size());
        const int status = inflate(&z, Z_BLOCK);
        // Bit 128: stopped at the end of a block; bit 64: that block is the final one; bits 0-2:
        // how many bits of the last byte read are left.
        if (z.data_type & 128) {
            const int unused = z.data_type & 7;
            if (z.data_type & 64) {
                found = FinalBlock{header, unused};
                break;
            }
            header = (stream.size() - z.avail_in) * 8 - static_cast<std::size_t>(unused);
        }
        if (status != Z_OK) {
            break;  // damaged, or ended without the final block
        }
    }
    inflateEnd(&z);
    return found;
}

}  // namespace

PieceDeflater::PieceDeflater(int level)
    : compressor_(libdeflate_alloc_compressor(level)), scratch_(std::size_t{64} << 10) {}

PieceDeflater::~PieceDeflater() {
    libdeflate_free_compressor(compressor_);
}

bool PieceDeflater::deflate(std::span<const std::uint8_t> raw, bool last,
                            std::vector<std::uint8_t>& out) {
    if (compressor_ == nullptr) {
        return false;
    }
    const std::size_t bound = libdeflate_deflate_compress_bound(compressor_, raw.size());
    if (bound > capacity_) {
        buffer_.reset(new (std::nothrow) std::uint8_t[bound]);
        capacity_ = buffer_ ? bound : 0;
        if (!buffer_) {
            return false;
        }
    }
    const std::size_t size =
        libdeflate_deflate_compress(compressor_, raw.data(), raw.size(), buffer_.get(), bound);
    if (size == 0) {
        return false;
    }
    const std::span<std::uint8_t> piece(buffer_.get(), size);
    if (!last) {
        // The final block becomes an ordinary one, followed by an empty stored block that ends on
        // a byte boundary.
        const std::optional<FinalBlock> block = findFinalBlock(piece, scratch_);
        if (!block) {
            return false;
        }
        piece[block->headerBit / 8] &= static_cast<std::uint8_t>(~(1u << (block->headerBit % 8)));
        out.insert(out.end(), piece.begin(), piece.end());
        // The stored block's three header bits (all zero) go into the unused bits if they fit.
        if (block->unusedBits < 3) {
            out.push_back(0);
        }
        out.insert(out.end(), {0x00, 0x00, 0xff, 0xff});
        return true;
    }
    out.insert(out.end(), piece.begin(), piece.end());
    return true;
}

}  // namespace tavelo::imageio
