#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct libdeflate_compressor;

namespace tavelo::imageio {

// Compresses the pieces of one deflate stream independently with libdeflate, so that threads can
// share the work. libdeflate compresses whole buffers only and ends each with a final block; every
// piece but the last has that block's final bit cleared and an empty stored block appended (what
// zlib's sync flush writes), so that the pieces join into one stream. findFinalBlock finds where
// the final block starts.
class PieceDeflater {
public:
    explicit PieceDeflater(int level);
    ~PieceDeflater();
    PieceDeflater(const PieceDeflater&) = delete;
    PieceDeflater& operator=(const PieceDeflater&) = delete;

    // Appends the raw deflate data of `raw` to `out`; unless `last`, it ends so that another piece
    // can follow. False when memory ran out.
    bool deflate(std::span<const std::uint8_t> raw, bool last, std::vector<std::uint8_t>& out);

private:
    libdeflate_compressor* compressor_ = nullptr;
    // Reused from piece to piece: fresh memory costs page faults on every piece.
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t capacity_ = 0;
};

}  // namespace tavelo::imageio
