#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace tavelo::test {

// Bytes for deflate tests: runs of zeros, text-like repeats 40 bytes back and `noisePercent` %
// noise, so that compressors write blocks of every kind (stored ones for pure noise) and streams
// end with every number of bits left in their last byte.
inline std::vector<std::uint8_t> deflateInput(std::size_t size, unsigned seed, int noisePercent) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned r = random();
        bytes[i] = int(r % 100) < noisePercent ? std::uint8_t(r >> 8)
                   : i >= 40 && r % 3 == 0     ? bytes[i - 40]
                                               : std::uint8_t(i % 7 == 0);
    }
    return bytes;
}

}  // namespace tavelo::test
