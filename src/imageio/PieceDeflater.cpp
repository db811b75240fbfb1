#include "imageio/PieceDeflater.h"

#include <libdeflate.h>

#include <new>
#include <optional>

#include "imageio/DeflateBlocks.h"

namespace tavelo::imageio {

PieceDeflater::PieceDeflater(int level) : compressor_(libdeflate_alloc_compressor(level)) {}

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
        const std::optional<FinalBlock> block = findFinalBlock(piece);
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
