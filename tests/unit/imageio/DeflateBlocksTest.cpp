/*
 * Checks findFinalBlock(), which reports the bit position of a raw deflate stream's last block
 * header and the unused bits in its last byte. zlib's own inflate serves as the reference, run
 * over streams from zlib and libdeflate at several settings, sizes and noise levels. Malformed
 * streams must give no result, and randomly damaged ones must not cause reads outside the buffer.
 */
#include "imageio/DeflateBlocks.h"

#include <gtest/gtest.h>

#include <libdeflate.h>
#include <zlib.h>

#include <functional>
#include <random>
#include <vector>

#include "support/DeflateInput.h"

namespace tavelo::imageio {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The reference: zlib's inflate stops at every block boundary with Z_BLOCK and says where it is.
std::optional<FinalBlock> zlibFinalBlock(const Bytes& stream) {
    z_stream z{};
    // Negative window bits select raw deflate, without zlib header or checksum, matching what both
    // encoders below produce.
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    Bytes scratch(1 << 16);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = uInt(stream.size());
    std::optional<FinalBlock> found;
    // In a raw stream the first block header starts at bit 0, so a stream with a single block
    // needs no update.
    std::size_t header = 0;
    for (;;) {
        // The decompressed bytes are not needed, so the same buffer is overwritten on each turn.
        // Inputs larger than its 65536 bytes make inflate return in the middle of a block, without
        // bit 128, and the loop simply goes on.
        z.next_out = scratch.data();
        z.avail_out = uInt(scratch.size());
        const int status = inflate(&z, Z_BLOCK);
        // Bit 128: at the end of a block; bit 64: the final one; bits 0-2: unused bits.
        if (z.data_type & 128) {
            if (z.data_type & 64) {
                // header still holds the end of the previous block, which is where this final
                // block began.
                found = FinalBlock{header, z.data_type & 7};
                break;
            }
            // The next header starts where the consumed bits end. With 10 bytes consumed and 3
            // bits of the last one unused, that is bit 10 * 8 - 3 = 77.
            header = (stream.size() - z.avail_in) * 8 - std::size_t(z.data_type & 7);
        }
        // Reached on damaged or truncated input, where the result stays empty. A complete stream
        // leaves through the break above.
        if (status != Z_OK) {
            break;
        }
    }
    inflateEnd(&z);
    return found;
}

Bytes zlibDeflate(const Bytes& raw, int level, int strategy) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy), Z_OK);
    // The bound leaves enough room for one call with Z_FINISH to complete the stream, as the check
    // below requires.
    Bytes out(deflateBound(&z, uLong(raw.size())) + 16);
    z.next_in = const_cast<Bytef*>(raw.data());
    z.avail_in = uInt(raw.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

Bytes libdeflateDeflate(const Bytes& raw, int level) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    Bytes out(libdeflate_deflate_compress_bound(c, raw.size()));
    // The return value is the compressed size and trims the buffer. It would be 0 if the output
    // did not fit, which the bound rules out.
    out.resize(libdeflate_deflate_compress(c, raw.data(), raw.size(), out.data(), out.size()));
    libdeflate_free_compressor(c);
    return out;
}

TEST(DeflateBlocks, FindsTheFinalBlockWhereZlibDoesForEveryKindOfBlock) {
    const struct {
        const char* name;
        std::function<Bytes(const Bytes&)> deflate;
    } encoders[] = {
        {"stored (zlib 0)", [](const Bytes& r) { return zlibDeflate(r, 0, Z_DEFAULT_STRATEGY); }},
        {"zlib 1", [](const Bytes& r) { return zlibDeflate(r, 1, Z_DEFAULT_STRATEGY); }},
        {"zlib 9", [](const Bytes& r) { return zlibDeflate(r, 9, Z_DEFAULT_STRATEGY); }},
        {"fixed codes", [](const Bytes& r) { return zlibDeflate(r, 6, Z_FIXED); }},
        {"literals only", [](const Bytes& r) { return zlibDeflate(r, 6, Z_HUFFMAN_ONLY); }},
        {"runs only", [](const Bytes& r) { return zlibDeflate(r, 6, Z_RLE); }},
        {"libdeflate 1", [](const Bytes& r) { return libdeflateDeflate(r, 1); }},
        {"libdeflate 6", [](const Bytes& r) { return libdeflateDeflate(r, 6); }},
        {"libdeflate 12", [](const Bytes& r) { return libdeflateDeflate(r, 12); }},
    };
    for (const auto& encoder : encoders) {
        // 70000 bytes exceed the 65535 that one stored block can hold, so even the stored encoder
        // has to produce several blocks. Size 0 still yields a stream with a final block.
        for (const std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(300),
                                       std::size_t(70000), std::size_t(600000)}) {
            for (const int noise : {0, 5, 100}) {
                const Bytes stream =
                    encoder.deflate(test::deflateInput(size, unsigned(size + noise), noise));
                const std::optional<FinalBlock> expected = zlibFinalBlock(stream);
                // Stops here if the reference itself has no answer, before the optionals are
                // dereferenced.
                ASSERT_TRUE(expected.has_value()) << encoder.name;
                const std::optional<FinalBlock> found = findFinalBlock(stream);
                ASSERT_TRUE(found.has_value()) << encoder.name << " " << size << " " << noise;
                EXPECT_EQ(found->headerBit, expected->headerBit) << encoder.name << " " << size;
                EXPECT_EQ(found->unusedBits, expected->unusedBits) << encoder.name << " " << size;
            }
        }
    }
}

TEST(DeflateBlocks, AnythingButOneWholeStreamIsRefused) {
    const Bytes stream = libdeflateDeflate(test::deflateInput(100000, 7, 5), 6);
    Bytes longer = stream;
    longer.push_back(0);
    // In 0x07 the final bit is set and the two type bits are 3, the reserved value. In the last
    // case the length 5 needs the complement 0xFFFA, but zeros follow.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"cut short", Bytes(stream.begin(), stream.begin() + stream.size() / 2)},
        {"last byte missing", Bytes(stream.begin(), stream.end() - 1)},
        {"a byte after the end", longer},
        {"reserved block type", {0x07}},
        {"stored length without its complement", {0x01, 0x05, 0x00, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(findFinalBlock(c.bytes).has_value()) << c.name;
    }
}

TEST(DeflateBlocks, DamagedStreamsNeverReadOutOfBounds) {
    const Bytes stream = libdeflateDeflate(test::deflateInput(50000, 3, 10), 6);
    // The fixed seed makes each run damage the stream in the same way, so a failure can be
    // reproduced.
    std::mt19937 random(11);
    for (int trial = 0; trial < 2000; ++trial) {
        Bytes damaged = stream;
        for (int flips = 0; flips < 3; ++flips) {
            // Flips one bit of a random byte. The three flips may hit the same bit twice and
            // cancel out, and a damaged stream can still be well formed, so no particular result
            // is expected.
            damaged[random() % damaged.size()] ^= std::uint8_t(1u << (random() % 8));
        }
        findFinalBlock(damaged);  // any answer, but within the bytes (checked under ASan)
    }
}

}  // namespace
}  // namespace tavelo::imageio
