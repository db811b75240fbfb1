/*
 * Checks that data deflated piece by piece forms one raw deflate stream. Each case cuts its input
 * into pieces, passes them in order to one deflater that appends to a shared stream, and inflates
 * the result with zlib in one go.
 */
#include "imageio/PieceDeflater.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <vector>

#include "support/DeflateInput.h"

namespace tavelo::imageio {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Window bits of -15 select raw deflate, with no zlib header or checksum. The 16 spare bytes let
// output that is too long appear as a longer vector, which the caller's comparison then rejects.
Bytes inflateRaw(const Bytes& deflated, std::size_t expected) {
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    Bytes out(expected + 16);
    z.next_in = const_cast<Bytef*>(deflated.data());
    z.avail_in = static_cast<uInt>(deflated.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    EXPECT_EQ(status, Z_STREAM_END);
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the final block";
    out.resize(out.size() - z.avail_out);
    inflateEnd(&z);
    return out;
}

TEST(PieceDeflater, PiecesJoinIntoOneStreamThatInflatesToTheWhole) {
    const struct {
        const char* name;
        std::vector<std::size_t> sizes;
        int noisePercent;
    } cases[] = {
        {"one piece", {5000}, 10},
        {"empty pieces between", {3000, 0, 0, 7000}, 10},
        {"an empty last piece", {4000, 0}, 10},
        {"one-byte pieces", {1, 1, 1, 1, 1}, 50},
        {"noise stored uncompressed", {70000, 70000, 9}, 100},
        {"large runs across many blocks", {1 << 20, 1 << 20, 300000}, 2},
    };
    for (const auto& c : cases) {
        for (unsigned seed = 1; seed <= 8; ++seed) {
            PieceDeflater deflater(6);
            Bytes whole;
            Bytes stream;
            for (std::size_t i = 0; i < c.sizes.size(); ++i) {
                const Bytes piece =
                    test::deflateInput(c.sizes[i], seed * 31 + unsigned(i), c.noisePercent);
                whole.insert(whole.end(), piece.begin(), piece.end());
                // The flag is true for the last piece alone, even when that piece is empty; it
                // ends the stream, which inflateRaw expects as Z_STREAM_END with no input left.
                ASSERT_TRUE(deflater.deflate(piece, i + 1 == c.sizes.size(), stream)) << c.name;
            }
            EXPECT_EQ(inflateRaw(stream, whole.size()), whole) << c.name << " seed " << seed;
        }
    }
}

}  // namespace
}  // namespace tavelo::imageio
