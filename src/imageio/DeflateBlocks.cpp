/*
 * Walks a deflate stream block by block to find where its final block starts, without producing
 * the unpacked data. A compressed block does not state its length, so findFinalBlock() has to
 * decode its symbols up to the end mark, while a stored block is skipped by its length. One
 * BitReader carries the position through all the steps, and HuffmanTable turns its bits into
 * symbols. Bad or cut-off input makes a step return false, which ends the search with nullopt.
 */
#include "imageio/DeflateBlocks.h"

#include <array>
#include <vector>

namespace tavelo::imageio {

namespace {

// Deflate's longest code for literals, lengths and distances; it limits a table to 32768 entries.
constexpr int kMaxCodeBits = 15;

// Least significant bit first, as deflate packs them.
class BitReader {
public:
    // Only a view is kept, so the bytes must outlive the reader.
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t position() const { return position_; }
    std::size_t size() const { return bytes_.size() * 8; }

    // The next `count` bits (up to 16) without taking them; zeros past the end.
    std::uint32_t peek(int count) const {
        std::uint32_t value = 0;
        // Each round takes what is left of one byte. From position 5 with a count of 7, the first
        // round gives 3 bits and the second a whole byte shifted by 3; the mask below cuts the 11
        // bits to 7.
        for (int i = 0; i < count; i += 8 - int((position_ + std::size_t(i)) % 8)) {
            const std::size_t at = position_ + std::size_t(i);
            if (at / 8 >= bytes_.size()) {
                break;
            }
            value |= std::uint32_t(bytes_[at / 8] >> (at % 8)) << i;
        }
        return value & ((1u << count) - 1);
    }

    // Takes `count` bits; false past the end.
    bool take(int count, std::uint32_t& value) {
        // A failed call leaves both the position and the value as they were.
        if (position_ + std::size_t(count) > size()) {
            return false;
        }
        value = peek(count);
        position_ += std::size_t(count);
        return true;
    }

    bool skip(std::size_t count) {
        if (position_ + count > size()) {
            return false;
        }
        position_ += count;
        return true;
    }

    // Position 13 moves to 16, and 16 stays where it is.
    void alignToByte() { position_ = (position_ + 7) / 8 * 8; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

// A canonical Huffman code as a table indexed by the next `bits` input bits.
class HuffmanTable {
public:
    // False for lengths that describe no code or more codes than fit.
    bool build(std::span<const std::uint8_t> lengths) {
        std::array<int, kMaxCodeBits + 1> count{};
        bits_ = 0;
        for (std::uint8_t length : lengths) {
            // The length is used as an index unchecked, so callers must keep it at 15 or less.
            ++count[length];
            bits_ = std::max(bits_, int(length));
        }
        // Length 0 marks a symbol without a code, which must not use up code space.
        count[0] = 0;
        if (bits_ == 0) {
            // With bits_ at 0, decode() reads index 0 and finds a length of 0. This has to be
            // accepted because a block of literals alone needs no distance codes.
            entries_.assign(1, {});
            return true;  // a code of no symbols: any use fails
        }
        int left = 1;
        for (int length = 1; length <= kMaxCodeBits; ++length) {
            // Counts the codes still free at each length. Three codes of length 1 give 2 - 3 = -1
            // and are refused; free codes left at the end are allowed, and their entries fail in
            // decode().
            left = left * 2 - count[length];
            if (left < 0) {
                return false;
            }
        }
        std::array<std::uint32_t, kMaxCodeBits + 2> next{};
        for (int length = 1; length <= kMaxCodeBits; ++length) {
            // Finds the first code of each length. Lengths 2, 1, 3, 3 give first codes 0, 2 and 6,
            // so the symbols get 10, 0, 110 and 111. The last round writes next[16], hence the
            // extra element.
            next[length + 1] = (next[length] + std::uint32_t(count[length])) << 1;
        }
        entries_.assign(std::size_t(1) << bits_, {});
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
            const int length = lengths[symbol];
            if (length == 0) {
                continue;
            }
            // Codes are read bit by bit from their most significant bit: index them reversed.
            const std::uint32_t code = next[length]++;
            std::uint32_t reversed = 0;
            for (int i = 0; i < length; ++i) {
                reversed |= ((code >> i) & 1u) << (length - 1 - i);
            }
            // A short code fills every index that has it in the low bits, whatever bits follow. In
            // a 3-bit table, code 10 is reversed to 01 and fills entries 1 and 5.
            for (std::size_t i = reversed; i < entries_.size(); i += std::size_t(1) << length) {
                entries_[i] = {std::uint16_t(symbol), std::uint8_t(length)};
            }
        }
        return true;
    }

    // The next symbol, or -1 for bits that are no code of the table or lie past the end.
    int decode(BitReader& in) const {
        // peek() pads with zeros, so a short code at the very end is still found; skip() then
        // refuses one that runs past the real bits. build() must have succeeded first, or there
        // may be no entry to read.
        const Entry entry = entries_[in.peek(bits_)];
        if (entry.length == 0 || !in.skip(entry.length)) {
            return -1;
        }
        return entry.symbol;
    }

private:
    struct Entry {
        std::uint16_t symbol = 0;
        std::uint8_t length = 0;
    };
    std::vector<Entry> entries_;
    int bits_ = 0;
};

// Indexed by symbol - 257, for symbols 257 to 285: symbol 266 is index 9, with 1 extra bit.
constexpr std::array<std::uint8_t, 29> kLengthExtraBits = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint8_t, 30> kDistanceExtraBits = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                             4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                             9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the code length code's own lengths arrive; those left off the end stay 0.
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

// Reads the two codes of a dynamic block, which are themselves packed: first the three counts,
// then a small code for code lengths, then the lengths of both alphabets written in that code.
bool readDynamicCodes(BitReader& in, HuffmanTable& literals, HuffmanTable& distances) {
    std::uint32_t literalCount = 0;
    std::uint32_t distanceCount = 0;
    std::uint32_t lengthCodeCount = 0;
    if (!in.take(5, literalCount) || !in.take(5, distanceCount) || !in.take(4, lengthCodeCount)) {
        return false;
    }
    literalCount += 257;
    distanceCount += 1;
    lengthCodeCount += 4;
    // The 5-bit fields can reach 288 and 32. This check keeps the total within the 316 elements of
    // lengths.
    if (literalCount > 286 || distanceCount > 30) {
        return false;
    }
    std::array<std::uint8_t, 19> lengthCodeLengths{};
    for (std::uint32_t i = 0; i < lengthCodeCount; ++i) {
        std::uint32_t length = 0;
        if (!in.take(3, length)) {
            return false;
        }
        lengthCodeLengths[kCodeLengthOrder[i]] = std::uint8_t(length);
    }
    HuffmanTable lengthCode;
    if (!lengthCode.build(lengthCodeLengths)) {
        return false;
    }
    std::array<std::uint8_t, 286 + 30> lengths{};
    const std::uint32_t total = literalCount + distanceCount;
    // Both alphabets form one run, because a repeat may start among the literals and end among the
    // distances.
    for (std::uint32_t i = 0; i < total;) {
        const int symbol = lengthCode.decode(in);
        if (symbol < 0) {
            return false;
        }
        // Symbols 0 to 15 are lengths themselves. Symbol 16 repeats the previous length 3 to 6
        // times, so it cannot come first; 17 writes 3 to 10 zeros and 18 writes 11 to 138.
        if (symbol < 16) {
            lengths[i++] = std::uint8_t(symbol);
            continue;
        }
        std::uint32_t repeat = 0;
        std::uint8_t value = 0;
        if (symbol == 16) {
            if (i == 0 || !in.take(2, repeat)) {
                return false;
            }
            repeat += 3;
            value = lengths[i - 1];
        } else if (symbol == 17) {
            if (!in.take(3, repeat)) {
                return false;
            }
            repeat += 3;
        } else {
            if (!in.take(7, repeat)) {
                return false;
            }
            repeat += 11;
        }
        // Refuses a repeat that would write past the announced total.
        if (i + repeat > total) {
            return false;
        }
        for (; repeat > 0; --repeat) {
            lengths[i++] = value;
        }
    }
    return literals.build(std::span(lengths).first(literalCount)) &&
           distances.build(std::span(lengths).subspan(literalCount, distanceCount));
}

bool skipCompressedData(BitReader& in, const HuffmanTable& literals,
                        const HuffmanTable& distances) {
    for (;;) {
        const int symbol = literals.decode(in);
        // The fixed table also holds codes for 286 and 287, which stand for no length and would
        // index past kLengthExtraBits.
        if (symbol < 0 || symbol > 285) {
            return false;
        }
        // Symbol 256 ends the block, leaving the reader on the bit after it.
        if (symbol == 256) {
            return true;
        }
        if (symbol < 256) {
            continue;
        }
        // A length's extra bits come before its distance code.
        if (!in.skip(kLengthExtraBits[symbol - 257])) {
            return false;
        }
        const int distance = distances.decode(in);
        // The extra bits are passed over unread, and a distance is not checked against the amount
        // of data before it.
        if (distance < 0 || distance > 29 || !in.skip(kDistanceExtraBits[distance])) {
            return false;
        }
    }
}

// Built once, on first use, from the lengths deflate prescribes. The 30 distance codes of 5 bits
// leave 2 of the 32 entries empty, so those bit patterns fail in decode().
const std::pair<HuffmanTable, HuffmanTable>& fixedCodes() {
    static const std::pair<HuffmanTable, HuffmanTable> codes = [] {
        std::array<std::uint8_t, 288> literalLengths{};
        for (std::size_t i = 0; i < literalLengths.size(); ++i) {
            literalLengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        }
        std::array<std::uint8_t, 30> distanceLengths{};
        distanceLengths.fill(5);
        std::pair<HuffmanTable, HuffmanTable> built;
        built.first.build(literalLengths);
        built.second.build(distanceLengths);
        return built;
    }();
    return codes;
}

}  // namespace

std::optional<FinalBlock> findFinalBlock(std::span<const std::uint8_t> stream) {
    BitReader in(stream);
    HuffmanTable literals;
    HuffmanTable distances;
    for (;;) {
        const std::size_t header = in.position();
        std::uint32_t final = 0;
        std::uint32_t type = 0;
        if (!in.take(1, final) || !in.take(2, type)) {
            return std::nullopt;
        }
        // Type 3 matches no branch below, so it stays false and ends the search.
        bool whole = false;
        if (type == 0) {
            in.alignToByte();
            std::uint32_t length = 0;
            std::uint32_t complement = 0;
            // The length is stored twice, the second time inverted: 5 must come with 0xfffa.
            whole = in.take(16, length) && in.take(16, complement) &&
                    length == (~complement & 0xffff) && in.skip(std::size_t(length) * 8);
        } else if (type == 1) {
            whole = skipCompressedData(in, fixedCodes().first, fixedCodes().second);
        } else if (type == 2) {
            whole = readDynamicCodes(in, literals, distances) &&
                    skipCompressedData(in, literals, distances);
        }
        if (!whole) {
            return std::nullopt;
        }
        if (final != 0) {
            // The bits left in the last byte: 3 at position 21, none at 24. With them the stream
            // must end exactly, so further bytes after the final block give nullopt.
            const int unused = int((8 - in.position() % 8) % 8);
            if ((in.position() + std::size_t(unused)) != in.size()) {
                return std::nullopt;
            }
            return FinalBlock{header, unused};
        }
    }
}

}  // namespace tavelo::imageio
