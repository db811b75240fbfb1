#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tavelo::imageio {

// Where the final block of a raw deflate stream starts, in bits from the first byte, and how
// many bits of the stream's last byte it leaves unused.
struct FinalBlock {
    std::size_t headerBit = 0;
    int unusedBits = 0;
};

// Walks the blocks of a raw deflate stream, decoding the Huffman codes but producing no bytes:
// several times faster than inflating, since only the symbols are read, and a well compressed
// stream has few. Absent for a stream that is damaged, ends early or goes on past its final
// block.
std::optional<FinalBlock> findFinalBlock(std::span<const std::uint8_t> stream);

}  // namespace tavelo::imageio
