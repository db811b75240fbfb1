/*
 * Checks RleDeflater by inflating its output with zlib, and huffmanCodeLengths by arithmetic on
 * the lengths it returns. RleDeflater appends to a caller's byte vector: input goes in through
 * write, syncFlush brings out what is pending, and finish then closes the stream, without which
 * zlib would not report its end. The inputs are built to reach long runs, noise, runs cut between
 * writes and code lengths pressed against their limit.
 */
#include "imageio/RleDeflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace tavelo::imageio {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Closes a sync-flushed stream with an empty final block, as the PNG encoder does.
void finish(Bytes& deflated) {
    // Read from the low bit up, 1 marks the final block, the next two bits select the fixed codes
    // and seven zeros are the end-of-block symbol, ten bits in all. This works only on a byte
    // boundary, where a sync flush leaves the stream.
    deflated.push_back(0x03);
    deflated.push_back(0x00);
}

// Inflates with zlib, which checks every code table for completeness and every symbol.
::testing::AssertionResult inflatesTo(const Bytes& deflated, const Bytes& expected) {
    z_stream z{};
    // Negative window bits mean raw deflate with a 32 KB window, without zlib's header and
    // checksum.
    if (inflateInit2(&z, -15) != Z_OK) {
        return ::testing::AssertionFailure() << "inflateInit2 failed";
    }
    // The spare room lets a stream that yields a little too much run to its end, so that it is
    // reported as a content mismatch, and keeps the buffer non-empty when nothing is expected.
    Bytes out(expected.size() + 64);
    z.next_in = const_cast<Bytes::value_type*>(deflated.data());
    z.avail_in = static_cast<uInt>(deflated.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    const std::string message = z.msg != nullptr ? z.msg : "";
    const std::size_t produced = out.size() - z.avail_out;
    const std::size_t unread = z.avail_in;
    inflateEnd(&z);
    if (result != Z_STREAM_END) {
        return ::testing::AssertionFailure() << "inflate returned " << result << " " << message;
    }
    if (unread != 0) {
        return ::testing::AssertionFailure() << unread << " bytes after the end of the stream";
    }
    out.resize(produced);
    if (out != expected) {
        // Both ends are passed because the lengths may differ; if one is a prefix of the other,
        // the reported offset is the shorter length.
        const auto mismatch =
            std::mismatch(out.begin(), out.end(), expected.begin(), expected.end());
        return ::testing::AssertionFailure()
               << "got " << out.size() << " bytes, expected " << expected.size()
               << "; first difference at " << (mismatch.first - out.begin());
    }
    return ::testing::AssertionSuccess();
}

Bytes noise(std::size_t n, unsigned seed) {
    Bytes data(n);
    for (auto& byte : data) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    return data;
}

// Runs of every length up to 600, so that run splitting at 258 and the 3-byte minimum is covered.
Bytes allRunLengths() {
    Bytes data;
    for (int length = 1; length <= 600; ++length) {
        data.insert(data.end(), static_cast<std::size_t>(length),
                    static_cast<std::uint8_t>(length % 7 == 0 ? 0 : length));
    }
    return data;
}

// Symbol k appears Fibonacci(k) times: an optimal Huffman code would be 24 bits deep, past
// deflate's limit of 15.
Bytes fibonacciSkewed() {
    Bytes data;
    std::uint32_t a = 1;
    std::uint32_t b = 1;
    for (int symbol = 0; symbol < 24; ++symbol) {
        data.insert(data.end(), a, static_cast<std::uint8_t>(symbol * 10));
        const std::uint32_t next = a + b;
        a = b;
        b = next;
    }
    // Interleave so that runs stay short and most of it is coded as literals.
    Bytes shuffled(data.size());
    // The step 7919 is prime and does not divide the size, 121392, so each slot is filled exactly
    // once. Neighbours in data land 7919 apart, counted round the end: after 118785 comes 126704 -
    // 121392 = 5312.
    for (std::size_t i = 0, j = 0; i < data.size(); ++i, j = (j + 7919) % data.size()) {
        shuffled[j] = data[i];
    }
    return shuffled;
}

struct StreamCase {
    const char* name;
    std::function<Bytes()> make;
    std::size_t pieceSize;  // input handed over this many bytes at a time
};

void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.name;
}

class RleDeflaterRoundTrip : public ::testing::TestWithParam<StreamCase> {};

TEST_P(RleDeflaterRoundTrip, InflatesToTheInput) {
    const Bytes input = GetParam().make();
    Bytes deflated;
    RleDeflater deflater(deflated);
    const std::size_t piece = GetParam().pieceSize;
    for (std::size_t at = 0; at < input.size(); at += piece) {
        deflater.write(std::span(input).subspan(at, std::min(piece, input.size() - at)));
    }
    deflater.syncFlush();
    finish(deflated);
    EXPECT_TRUE(inflatesTo(deflated, input));
}

INSTANTIATE_TEST_SUITE_P(
    Streams, RleDeflaterRoundTrip,
    ::testing::Values(StreamCase{"Empty", [] { return Bytes(); }, 1},
                      StreamCase{"OneByte", [] { return Bytes{42}; }, 1},
                      StreamCase{"ThreeEqualBytes",
                                 [] {
                                     return Bytes{9, 9, 9};
                                 },
                                 1},
                      // Long enough for several blocks of nothing but maximal runs.
                      StreamCase{"Zeros", [] { return Bytes(10'000'000, 0); }, 1 << 20},
                      StreamCase{"Noise", [] { return noise(300'000, 1); }, 65536},
                      StreamCase{"AllRunLengths", allRunLengths, 1 << 20},
                      StreamCase{"RunsAcrossWrites", allRunLengths, 5},
                      StreamCase{"FibonacciSkewed", fibonacciSkewed, 1 << 20},
                      StreamCase{"NoiseThenZeros",
                                 [] {
                                     Bytes data = noise(70'000, 2);
                                     data.resize(data.size() + 100'000, 0);
                                     return data;
                                 },
                                 4096}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RleDeflater, FlushedPiecesConcatenateIntoOneStream) {
    const Bytes first = noise(5000, 3);
    const Bytes second = allRunLengths();
    Bytes deflated;
    {
        // The first deflater is gone before the second appends to the same vector. Its flush
        // writes no final block, so one finish closes both parts.
        RleDeflater deflater(deflated);
        deflater.write(first);
        deflater.syncFlush();
    }
    RleDeflater deflater(deflated);
    deflater.write(second);
    deflater.syncFlush();
    finish(deflated);

    Bytes both = first;
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_TRUE(inflatesTo(deflated, both));
}

// Two bits for each of 3876 runs come to 969 bytes, so the bound of 2000 leaves about as much
// again for the block headers.
TEST(RleDeflater, CodesZeroRunsCompactly) {
    Bytes deflated;
    RleDeflater deflater(deflated);
    deflater.write(Bytes(1'000'000, 0));
    deflater.syncFlush();
    // 3876 maximal runs at about two bits each, plus block headers.
    EXPECT_LT(deflated.size(), 2000u);
}

// Sum of 2^-length over used symbols, scaled by 2^maxBits: equal to 2^maxBits for a complete code.
std::uint64_t kraftSum(const std::vector<std::uint8_t>& lengths, int maxBits) {
    std::uint64_t sum = 0;
    for (const std::uint8_t length : lengths) {
        if (length != 0) {
            // Lengths {4, 4, 3, 2, 1} with maxBits 15 give 2048 + 2048 + 4096 + 8192 + 16384 =
            // 32768, which is 2^15.
            sum += std::uint64_t{1} << (maxBits - length);
        }
    }
    return sum;
}

struct LengthsCase {
    const char* name;
    std::vector<std::uint32_t> freqs;
    int maxBits;
};

void PrintTo(const LengthsCase& c, std::ostream* os) {
    *os << c.name;
}

class HuffmanLengths : public ::testing::TestWithParam<LengthsCase> {};

TEST_P(HuffmanLengths, AreCompleteAndWithinTheLimit) {
    const LengthsCase& c = GetParam();
    std::vector<std::uint8_t> lengths(c.freqs.size());
    huffmanCodeLengths(c.freqs, c.maxBits, lengths);
    for (std::size_t s = 0; s < lengths.size(); ++s) {
        EXPECT_LE(lengths[s], c.maxBits) << "symbol " << s;
        if (c.freqs[s] != 0) {
            EXPECT_GT(lengths[s], 0) << "used symbol " << s << " has no code";
        }
    }
    // A lone used symbol contributes at most half the sum, so completeness makes an unused symbol
    // take a code as well. That is why the loop above demands codes for used symbols but does not
    // forbid them for others.
    EXPECT_EQ(kraftSum(lengths, c.maxBits), std::uint64_t{1} << c.maxBits);
}

// With such frequencies each merge in plain Huffman coding adds one level, so 30 symbols would
// reach 29 bits and 19 would reach 18, well past the limits of 15 and 7 they are tested with.
std::vector<std::uint32_t> fibonacciFreqs(int count) {
    std::vector<std::uint32_t> freqs(static_cast<std::size_t>(count));
    std::uint32_t a = 1;
    std::uint32_t b = 1;
    for (auto& f : freqs) {
        f = a;
        const std::uint32_t next = a + b;
        a = b;
        b = next;
    }
    return freqs;
}

INSTANTIATE_TEST_SUITE_P(
    Codes, HuffmanLengths,
    ::testing::Values(LengthsCase{"OneSymbol", {0, 0, 5, 0}, 15},
                      LengthsCase{"OneSymbolAtZero", {5, 0, 0}, 7},
                      LengthsCase{"TwoSymbols", {0, 1, 0, 1000}, 15},
                      LengthsCase{"Fibonacci30Limit15", fibonacciFreqs(30), 15},
                      LengthsCase{"Fibonacci19Limit7", fibonacciFreqs(19), 7},
                      LengthsCase{"Uniform286", std::vector<std::uint32_t>(286, 3), 15}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HuffmanLengths, AreOptimalWhenTheLimitDoesNotBind) {
    std::vector<std::uint8_t> lengths(5);
    // Each step has only one pair of smallest weights: 1 + 1, 2 + 2, 4 + 4, 8 + 8. The two rarest
    // symbols take part in all four merges, hence length 4, and the commonest only in the last.
    huffmanCodeLengths(std::vector<std::uint32_t>{1, 1, 2, 4, 8}, 15, lengths);
    EXPECT_EQ(lengths, (std::vector<std::uint8_t>{4, 4, 3, 2, 1}));
}

}  // namespace
}  // namespace tavelo::imageio
