#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavelo::imageio {

// A raw deflate (RFC 1951) encoder that only looks for runs of the previous byte (distance-1
// matches) and codes them with dynamic Huffman blocks: what zlib's Z_RLE strategy produces, at a
// fraction of its cost. Paeth-filtered screenshots are mostly zero runs and short literal
// stretches, which this handles as well as full LZ77 does at level 1.
class RleDeflater {
public:
    // Appends compressed bytes to `out`.
    explicit RleDeflater(std::vector<std::uint8_t>& out);

    // Compresses more input; runs continue across calls.
    void write(std::span<const std::uint8_t> data);

    // Ends the pending block and pads to a byte boundary with an empty stored block, like zlib's
    // Z_SYNC_FLUSH. The stream is not final: any deflate data may follow it, so independently
    // compressed pieces can be concatenated once each is flushed, with a final block at the end.
    // The next write() starts afresh, without referring to earlier bytes.
    void syncFlush();

private:
    void emitBlock();
    // Makes room for `bound` more bytes, written through putBits(), and trims what is unused.
    void beginOutput(std::size_t bound);
    void endOutput();
    void putBits(std::uint32_t bits, int count);

    std::vector<std::uint8_t>& out_;
    std::uint8_t* cursor_ = nullptr;
    // Literals as themselves, a run of n as 256 + n.
    std::vector<std::uint16_t> tokens_;
    std::uint32_t literalFreq_[286] = {};
    int previous_ = -1;            // the last byte written, which a run may repeat
    std::uint64_t bitBuffer_ = 0;  // bits not yet written, least significant first
    int bitCount_ = 0;
};

// Code lengths of a Huffman code for `freqs`, none longer than `maxBits`, written to `lengths`
// (same size; 0 for unused symbols). The code is always complete, as zlib's inflate requires: with
// fewer than two used symbols, a second one is given a length as well.
void huffmanCodeLengths(std::span<const std::uint32_t> freqs, int maxBits,
                        std::span<std::uint8_t> lengths);

}  // namespace tavelo::imageio
