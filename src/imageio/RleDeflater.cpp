/*
 * Turns bytes into dynamic Huffman deflate blocks whose only matches repeat the byte just before
 * them. Incoming data becomes literal and run tokens with a count per symbol; a full token list or
 * a flush turns the counts into codes, writes one block and clears both. Bits short of a whole
 * word stay in the bit buffer, so consecutive blocks join without padding, and a flush pads to a
 * byte boundary. Each block is written as not final, so the end of the stream has to be marked
 * elsewhere.
 */
#include "imageio/RleDeflater.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

namespace tavelo::imageio {
namespace {

// Tokens per Huffman block: large enough that the code tables cost little, small enough to adapt
// to content changing down the image.
constexpr std::size_t kBlockTokens = 32768;
constexpr int kEndOfBlock = 256;
constexpr int kMaxMatch = 258;
constexpr int kMinMatch = 3;

// How one match length is sent: the symbol, then extraBits bits holding length - base. Length 20
// has base 19, so it is symbol 269 with the value 1 in 2 extra bits.
struct LengthCode {
    std::uint16_t symbol;
    std::uint8_t extraBits;
    std::uint16_t base;
};

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

// Spreads each code over the lengths up to the next base, giving a table indexed by length. Code
// 27 therefore stops at 257, and 258 has its own code without extra bits. Entries 0 to 2 stay
// zero, as no match is that short.
constexpr std::array<LengthCode, kMaxMatch + 1> makeLengthCodes() {
    std::array<LengthCode, kMaxMatch + 1> codes{};
    for (int code = 0; code < 29; ++code) {
        const int end = code + 1 < 29 ? kLengthBase[code + 1] : kMaxMatch + 1;
        for (int length = kLengthBase[code]; length < end; ++length) {
            codes[length] = {static_cast<std::uint16_t>(257 + code), kLengthExtra[code],
                             kLengthBase[code]};
        }
    }
    return codes;
}
constexpr std::array<LengthCode, kMaxMatch + 1> kLengthCodes = makeLengthCodes();

// The order in which code-length code lengths are stored.
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

// Bit-reversed canonical codes for `lengths`, as deflate sends them least significant bit first.
void canonicalCodes(std::span<const std::uint8_t> lengths, std::span<std::uint16_t> codes) {
    std::array<std::uint16_t, 16> count{};
    for (const std::uint8_t length : lengths) {
        ++count[length];
    }
    // Symbols without a code must not push up the first code of length 1.
    count[0] = 0;
    std::array<std::uint16_t, 16> next{};
    std::uint16_t code = 0;
    for (int bits = 1; bits < 16; ++bits) {
        // The first code of each length follows the last one of the length before, with a bit
        // added. Lengths 2, 1, 3, 3 give first codes 0, 10 and 110, so the symbols get 10, 0, 110
        // and 111.
        code = static_cast<std::uint16_t>((code + count[bits - 1]) << 1);
        next[bits] = code;
    }
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
        const int length = lengths[symbol];
        if (length == 0) {
            codes[symbol] = 0;
            continue;
        }
        const std::uint16_t value = next[length]++;
        std::uint16_t reversed = 0;
        for (int bit = 0; bit < length; ++bit) {
            reversed = static_cast<std::uint16_t>(reversed |
                                                  (((value >> bit) & 1u) << (length - 1 - bit)));
        }
        codes[symbol] = reversed;
    }
}

// Bytes equal to `value` at the start of `data`, a word at a time.
std::size_t runLength(const std::uint8_t* data, std::size_t size, std::uint8_t value) {
    const std::uint64_t pattern = value * 0x0101010101010101ull;
    std::size_t n = 0;
    for (; n + 8 <= size; n += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + n, 8);
        if (const std::uint64_t diff = word ^ pattern; diff != 0) {
            // With the first byte in memory lowest in the word, the lowest differing bit lies in
            // the first differing byte: bit 17 means that 2 bytes matched.
            return n + static_cast<std::size_t>(__builtin_ctzll(diff) / 8);
        }
    }
    while (n < size && data[n] == value) {
        ++n;
    }
    return n;
}

}  // namespace

// Unused symbols get length 0. `lengths` must be at least as long as `freqs`, and 2^maxBits must
// be no less than the number of used symbols, or the retry loop could never succeed. Once all
// weights have shrunk to 1 the tree is balanced: 286 symbols then need 9 bits and 19 need 5,
// within the limits of 15 and 7 used here.
void huffmanCodeLengths(std::span<const std::uint32_t> freqs, int maxBits,
                        std::span<std::uint8_t> lengths) {
    std::fill(lengths.begin(), lengths.end(), std::uint8_t{0});
    std::vector<std::uint32_t> symbols;
    for (std::size_t s = 0; s < freqs.size(); ++s) {
        if (freqs[s] != 0) {
            symbols.push_back(static_cast<std::uint32_t>(s));
        }
    }
    if (symbols.empty()) {
        return;
    }
    if (symbols.size() == 1) {
        // A lone code would be incomplete; pair it with a neighbour.
        lengths[symbols[0]] = 1;
        if (lengths.size() > 1) {
            lengths[symbols[0] == 0 ? 1 : 0] = 1;
        }
        return;
    }

    const std::size_t leaves = symbols.size();
    // Leaves fill the first slots and merged nodes the rest in order of creation, which leaves the
    // root last.
    std::vector<std::uint64_t> weight(2 * leaves - 1);
    std::vector<std::uint32_t> parent(2 * leaves - 1);
    std::vector<std::uint8_t> depth(2 * leaves - 1);
    std::vector<std::uint64_t> scaled(freqs.begin(), freqs.end());
    for (;;) {
        // Stable, so equal counts keep their symbol order and the result is reproducible. Halving
        // keeps the order too.
        std::stable_sort(symbols.begin(), symbols.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return scaled[a] < scaled[b]; });
        for (std::size_t i = 0; i < leaves; ++i) {
            weight[i] = scaled[symbols[i]];
        }
        // Two-queue Huffman construction: leaves sorted by weight, and merged nodes, which are
        // created in order of weight, each taken from the front.
        std::size_t leaf = 0;
        std::size_t merged = leaves;
        std::size_t next = leaves;
        // merged == next means that no merged node is waiting. Ties go to the leaf, which keeps
        // the tree shallow. Weights 1, 1, 2, 3 merge as 1+1, 2+2, 3+4 and give lengths 3, 3, 2, 1.
        const auto take = [&] {
            if (leaf < leaves && (merged == next || weight[leaf] <= weight[merged])) {
                return leaf++;
            }
            return merged++;
        };
        for (; next < 2 * leaves - 1; ++next) {
            const std::size_t a = take();
            const std::size_t b = take();
            weight[next] = weight[a] + weight[b];
            parent[a] = parent[b] = static_cast<std::uint32_t>(next);
        }
        // Parents come after their children, so depths can be filled in from the root down.
        int longest = 0;
        depth[2 * leaves - 2] = 0;
        for (std::size_t i = 2 * leaves - 2; i-- > 0;) {
            depth[i] = static_cast<std::uint8_t>(depth[parent[i]] + 1);
            longest = std::max<int>(longest, depth[i]);
        }
        if (longest <= maxBits) {
            for (std::size_t i = 0; i < leaves; ++i) {
                lengths[symbols[i]] = depth[i];
            }
            return;
        }
        // Too deep: flatten the distribution and build again. Halving converges quickly and is
        // rarely needed; the best length-limited code is not worth its cost here.
        for (const std::uint32_t s : symbols) {
            // Rounding up keeps every used weight at 1 or more, so no symbol that occurs loses its
            // code.
            scaled[s] = (scaled[s] + 1) / 2;
        }
    }
}

// Keeps a reference: `out` must outlive this object, and output is appended to what it holds.
RleDeflater::RleDeflater(std::vector<std::uint8_t>& out) : out_(out) {
    tokens_.reserve(kBlockTokens);
}

// The first byte of a run goes out as a literal and the rest as matches on it: ten equal bytes
// after a different one become a literal and a match of 9. previous_ carries over between calls,
// so a run cut by a call boundary can go on as a match.
void RleDeflater::write(std::span<const std::uint8_t> data) {
    const std::uint8_t* p = data.data();
    const std::size_t n = data.size();
    std::size_t i = 0;
    while (i < n) {
        if (tokens_.size() >= kBlockTokens) {
            emitBlock();
        }
        const std::uint8_t b = p[i];
        // The bound is tested before the two bytes ahead are read.
        if (b == previous_ && i + 2 < n && p[i + 1] == b && p[i + 2] == b) {
            std::size_t run = kMinMatch + runLength(p + i + kMinMatch, n - i - kMinMatch, b);
            i += run;
            while (run > 0) {
                std::size_t length = std::min<std::size_t>(run, kMaxMatch);
                // A remainder of 1 or 2 could not be sent as a match. A run of 260 is split into
                // 257 and 3 instead of 258 and 2.
                if (run - length != 0 && run - length < kMinMatch) {
                    length = run - kMinMatch;  // leave a run long enough to be a match
                }
                run -= length;
                // Lengths are counted by symbol, since several share one, while the token keeps
                // the exact length. Values below 256 are literals, so a match of 3 is stored as
                // 259.
                ++literalFreq_[kLengthCodes[length].symbol];
                tokens_.push_back(static_cast<std::uint16_t>(256 + length));
                if (tokens_.size() >= kBlockTokens) {
                    emitBlock();
                }
            }
        } else {
            ++literalFreq_[b];
            tokens_.push_back(b);
            previous_ = b;
            ++i;
        }
    }
}

void RleDeflater::syncFlush() {
    emitBlock();
    // An empty stored block: its header, then padding to a byte boundary and LEN = 0, NLEN = ~0.
    beginOutput(16);
    // Up to 31 bits may be pending; with these 3 they fill at most 5 bytes, and the 4 length bytes
    // still fit the bound.
    putBits(0, 3);
    while (bitCount_ > 0) {
        *cursor_++ = static_cast<std::uint8_t>(bitBuffer_);
        bitBuffer_ >>= 8;
        // The last partial byte goes out whole, its upper bits zero, and the count stops at 0
        // instead of going negative.
        bitCount_ = std::max(0, bitCount_ - 8);
    }
    bitBuffer_ = 0;
    for (const std::uint8_t byte : {0x00, 0x00, 0xff, 0xff}) {
        *cursor_++ = byte;
    }
    endOutput();
    // No byte has this value, so the next one is sent as a literal and nothing after the flush
    // refers back across it.
    previous_ = -1;
}

// `bound` must cover all that is written before endOutput, because the writes through cursor_ are
// unchecked. Resizing may move the storage, so the cursor is taken afterwards and `out_` must not
// be resized in between.
void RleDeflater::beginOutput(std::size_t bound) {
    const std::size_t used = out_.size();
    out_.resize(used + bound);
    cursor_ = out_.data() + used;
}

void RleDeflater::endOutput() {
    out_.resize(static_cast<std::size_t>(cursor_ - out_.data()));
}

// Expects fewer than 32 bits pending and no bit of `bits` set at or above `count`, since the value
// is simply ORed in. One word leaves at 32 bits: 30 pending plus 5 writes 4 bytes and keeps 3
// bits.
void RleDeflater::putBits(std::uint32_t bits, int count) {
    bitBuffer_ |= static_cast<std::uint64_t>(bits) << bitCount_;
    bitCount_ += count;
    if (bitCount_ >= 32) {
        const auto word = static_cast<std::uint32_t>(bitBuffer_);
        cursor_[0] = static_cast<std::uint8_t>(word);
        cursor_[1] = static_cast<std::uint8_t>(word >> 8);
        cursor_[2] = static_cast<std::uint8_t>(word >> 16);
        cursor_[3] = static_cast<std::uint8_t>(word >> 24);
        cursor_ += 4;
        bitBuffer_ >>= 32;
        bitCount_ -= 32;
    }
}

void RleDeflater::emitBlock() {
    if (tokens_.empty()) {
        return;
    }
    // Occurs once in each block and needs a code even though no token stands for it.
    literalFreq_[kEndOfBlock] = 1;
    std::array<std::uint8_t, 286> literalLengths;
    huffmanCodeLengths(literalFreq_, 15, literalLengths);
    std::array<std::uint16_t, 286> literalCodes;
    canonicalCodes(literalLengths, literalCodes);
    // Only distance 1 (code 0) is used; a second code of the same length keeps the set complete.
    constexpr int kDistanceCodes = 2;
    int literalCount = 286;
    // Trailing unused symbols are not sent. The count stops at 257, the least the header can
    // express, which keeps the end-of-block symbol.
    while (literalCount > 257 && literalLengths[literalCount - 1] == 0) {
        --literalCount;
    }

    // The code lengths of both alphabets, run-length coded with symbols 16 to 18.
    std::array<std::uint8_t, 286 + kDistanceCodes> all{};
    // The distance lengths follow directly after the trimmed literal ones, as deflate codes both
    // as one sequence and lets a run cross the border.
    std::copy_n(literalLengths.begin(), literalCount, all.begin());
    all[literalCount] = 1;
    all[literalCount + 1] = 1;
    const int allCount = literalCount + kDistanceCodes;
    struct CodeLength {
        std::uint8_t symbol;
        std::uint8_t extra;
    };
    // Collected first and written later, because the codes for these symbols depend on how often
    // each occurs.
    std::vector<CodeLength> sequence;
    std::array<std::uint32_t, 19> codeLengthFreq{};
    const auto emit = [&](int symbol, int extra) {
        sequence.push_back({static_cast<std::uint8_t>(symbol), static_cast<std::uint8_t>(extra)});
        ++codeLengthFreq[symbol];
    };
    for (int i = 0; i < allCount;) {
        const int length = all[i];
        int run = 1;
        while (i + run < allCount && all[i + run] == length) {
            ++run;
        }
        i += run;
        if (length == 0) {
            // Symbol 18 covers 11 to 138 zeros and 17 covers 3 to 10. 140 zeros become one 18 with
            // extra 127 and two plain zeros.
            for (; run >= 11; run -= std::min(run, 138)) {
                emit(18, std::min(run, 138) - 11);
            }
            if (run >= 3) {
                emit(17, run - 3);
                run = 0;
            }
        } else {
            // Symbol 16 repeats the length before it, so that length is sent once first. Nine 8s
            // become an 8, a repeat of 6 and two plain 8s.
            emit(length, 0);
            --run;
            for (; run >= 3; run -= std::min(run, 6)) {
                emit(16, std::min(run, 6) - 3);
            }
        }
        for (; run > 0; --run) {
            emit(length, 0);
        }
    }
    std::array<std::uint8_t, 19> codeLengthLengths;
    // Limited to 7 because each of these lengths is sent in 3 bits.
    huffmanCodeLengths(codeLengthFreq, 7, codeLengthLengths);
    std::array<std::uint16_t, 19> codeLengthCodes;
    canonicalCodes(codeLengthLengths, codeLengthCodes);
    int codeLengthCount = 19;
    // Trimmed from the end of the storage order, not of the symbol order; at least 4 are sent.
    while (codeLengthCount > 4 && codeLengthLengths[kCodeLengthOrder[codeLengthCount - 1]] == 0) {
        --codeLengthCount;
    }

    // Header of at most ~300 bytes, then at most 15 + 5 + 1 bits per token.
    beginOutput(512 + tokens_.size() * 3);
    putBits(2 << 1, 3);  // not final, dynamic Huffman codes
    // Each count is sent less its minimum: 270 literal and length codes are written as 13.
    putBits(static_cast<std::uint32_t>(literalCount - 257), 5);
    putBits(kDistanceCodes - 1, 5);
    putBits(static_cast<std::uint32_t>(codeLengthCount - 4), 4);
    for (int i = 0; i < codeLengthCount; ++i) {
        putBits(codeLengthLengths[kCodeLengthOrder[i]], 3);
    }
    static constexpr std::array<int, 19> kExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                       0, 0, 0, 0, 0, 0, 2, 3, 7};
    for (const CodeLength& c : sequence) {
        putBits(codeLengthCodes[c.symbol], codeLengthLengths[c.symbol]);
        if (kExtraBits[c.symbol] != 0) {
            putBits(c.extra, kExtraBits[c.symbol]);
        }
    }

    // The hot loop keeps the bit buffer in registers. Distance code 0 has the one-bit code 0, so a
    // match is its length code and extra bits followed by a 0 bit.
    std::uint64_t buffer = bitBuffer_;
    // Below 32 before each token. A token adds at most 21 bits, so the 64-bit buffer cannot
    // overflow and one word written per token is enough.
    int count = bitCount_;
    std::uint8_t* cursor = cursor_;
    for (const std::uint16_t token : tokens_) {
        if (token < 256) {
            buffer |= static_cast<std::uint64_t>(literalCodes[token]) << count;
            count += literalLengths[token];
        } else {
            const LengthCode& code = kLengthCodes[token - 256];
            const int codeBits = literalLengths[code.symbol];
            // The extra bits sit directly above the code. Token 276 is length 20: with a 7-bit
            // code it takes 7 + 2 + 1 bits, the last being the distance code, which is only
            // counted because the buffer is already zero there.
            buffer |= static_cast<std::uint64_t>(
                          literalCodes[code.symbol] |
                          (static_cast<std::uint32_t>(token - 256 - code.base) << codeBits))
                      << count;
            count += codeBits + code.extraBits + 1;
        }
        if (count >= 32) {
            const auto word = static_cast<std::uint32_t>(buffer);
            cursor[0] = static_cast<std::uint8_t>(word);
            cursor[1] = static_cast<std::uint8_t>(word >> 8);
            cursor[2] = static_cast<std::uint8_t>(word >> 16);
            cursor[3] = static_cast<std::uint8_t>(word >> 24);
            cursor += 4;
            buffer >>= 32;
            count -= 32;
        }
    }
    // Must be stored back before putBits, which works on the members.
    bitBuffer_ = buffer;
    bitCount_ = count;
    cursor_ = cursor;
    putBits(literalCodes[kEndOfBlock], literalLengths[kEndOfBlock]);
    endOutput();

    // previous_ and the leftover bits are kept: the next block starts in the middle of a byte if
    // need be, and may open with a match on this block's last byte.
    tokens_.clear();
    std::fill(std::begin(literalFreq_), std::end(literalFreq_), 0u);
}

}  // namespace tavelo::imageio
