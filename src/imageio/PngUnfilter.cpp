#include "imageio/PngUnfilter.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavelo::imageio {

namespace {

using Byte = unsigned char;

int pixelBytesOf(const QImage& image) {
    return image.format() == QImage::Format_ARGB32 ? 4 : 3;
}

QRgb* pixelRow(Byte* bits, qsizetype bytesPerLine, int y) {
    return reinterpret_cast<QRgb*>(bits + qsizetype(y) * bytesPerLine);
}

#if defined(__SSE2__)

// The kernels below run once a pixel on a chain of dependencies; a call would lengthen it.
#define TAVELO_INLINE inline __attribute__((always_inline))

// Row buffers get this much slack, so a pixel is always read and written as 4 bytes and the last
// RGB pixel may spill one byte.
constexpr std::size_t kSlack = 16;

TAVELO_INLINE std::uint32_t load32(const Byte* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

TAVELO_INLINE void store32(Byte* p, std::uint32_t v) {
    std::memcpy(p, &v, 4);
}

// One pixel in the low 4 bytes; an RGB pixel brings the next byte along, which is never used.
TAVELO_INLINE __m128i loadPixel(const Byte* p) {
    return _mm_cvtsi32_si128(int(load32(p)));
}

TAVELO_INLINE void storePixel(Byte* p, __m128i v) {
    store32(p, std::uint32_t(_mm_cvtsi128_si32(v)));
}

TAVELO_INLINE __m128i abs16(__m128i v) {
    return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}

// Where `mask` is set, `ifSet`; elsewhere `otherwise`.
TAVELO_INLINE __m128i select(__m128i mask, __m128i ifSet, __m128i otherwise) {
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, otherwise));
}

// Paeth on 16-bit lanes: the left neighbour `a`, above `b`, above-left `c` and the filtered bytes
// `x` give the unfiltered bytes. The sums with `x` are formed first, off the chain that runs from
// one pixel's result to the next pixel's `a`, which is what bounds the speed.
TAVELO_INLINE __m128i paeth16(__m128i a, __m128i b, __m128i c, __m128i x) {
    const __m128i low = _mm_set1_epi16(0xff);
    const __m128i d = _mm_sub_epi16(b, c);
    const __m128i t = _mm_sub_epi16(a, c);
    const __m128i pa = abs16(d);                    // |p - a| = |b - c|
    const __m128i pb = abs16(t);                    // |p - b| = |a - c|
    const __m128i pc = abs16(_mm_add_epi16(t, d));  // |p - c| = |a + b - 2c|
    const __m128i withA = _mm_and_si128(_mm_add_epi16(a, x), low);
    const __m128i withB = _mm_and_si128(_mm_add_epi16(b, x), low);
    const __m128i withC = _mm_and_si128(_mm_add_epi16(c, x), low);
    const __m128i withBorC = select(_mm_cmpgt_epi16(pb, pc), withC, withB);
    return select(_mm_cmpgt_epi16(pa, _mm_min_epi16(pb, pc)), withBorC, withA);
}

// Unfilters one row of `width` pixels of N bytes from `in` and `above` into `out`. `in` may be read
// one byte past the row; `above` and `out` have kSlack bytes after it.
template <int N>
void unfilterRow(Byte filter, const Byte* in, const Byte* above, Byte* out, int width) {
    const std::size_t rowBytes = std::size_t(width) * N;
    switch (filter) {
        case 0:
            std::memcpy(out, in, rowBytes);
            break;
        case 1: {
            __m128i a = _mm_setzero_si128();
            for (std::size_t i = 0; i < rowBytes; i += N) {
                a = _mm_add_epi8(a, loadPixel(in + i));
                storePixel(out + i, a);
            }
            break;
        }
        case 2: {
            std::size_t i = 0;
            for (; i + 16 <= rowBytes; i += 16) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi8(x, b));
            }
            for (; i < rowBytes; ++i) {
                out[i] = Byte(in[i] + above[i]);
            }
            break;
        }
        case 3: {
            const __m128i one = _mm_set1_epi8(1);
            __m128i a = _mm_setzero_si128();
            for (std::size_t i = 0; i < rowBytes; i += N) {
                const __m128i b = loadPixel(above + i);
                // The rounded-up average, less the half it rounded.
                const __m128i mean =
                    _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
                a = _mm_add_epi8(mean, loadPixel(in + i));
                storePixel(out + i, a);
            }
            break;
        }
        default: {
            const __m128i zero = _mm_setzero_si128();
            __m128i a = zero;
            __m128i c = zero;
            for (std::size_t i = 0; i < rowBytes; i += N) {
                const __m128i b = _mm_unpacklo_epi8(loadPixel(above + i), zero);
                a = paeth16(a, b, c, _mm_unpacklo_epi8(loadPixel(in + i), zero));
                storePixel(out + i, _mm_packus_epi16(a, a));
                c = b;
            }
            break;
        }
    }
}

// Two Paeth rows at once. Each pixel waits for its left neighbour, so one row runs at the speed of
// that chain; the second row, one pixel behind, has a chain of its own and shares the registers:
// the low half holds row y at pixel x, the high half row y + 1 at pixel x - 1, whose neighbour
// above is the pixel the low half just made. `in1` may be read one byte past its row, `in0` up to
// 4 bytes past its row into `in1`'s; `above`, `out0` and `out1` have kSlack bytes after the row.
template <int N>
void unfilterPaethPair(const Byte* in0, const Byte* in1, const Byte* above, Byte* out0, Byte* out1,
                       int width) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lowHalf = _mm_set_epi32(0, 0, -1, -1);
    __m128i r = zero;  // the last results: row y at x - 1, row y + 1 at x - 2
    __m128i c = zero;  // above-left: row y - 1 at x - 1, row y at x - 2
    const auto step = [&](std::size_t x, const Byte* in1Pixel) {
        const __m128i b = _mm_unpacklo_epi64(_mm_unpacklo_epi8(loadPixel(above + x * N), zero), r);
        const __m128i filtered = _mm_unpacklo_epi8(
            _mm_unpacklo_epi32(loadPixel(in0 + x * N), loadPixel(in1Pixel)), zero);
        r = paeth16(r, b, c, filtered);
        c = b;
        const __m128i bytes = _mm_packus_epi16(r, r);
        storePixel(out0 + x * N, bytes);
        return _mm_srli_si128(bytes, 4);
    };
    // Row y + 1 starts one pixel later: its first left neighbour and above-left are zero.
    step(0, in0);
    r = _mm_and_si128(r, lowHalf);
    for (std::size_t x = 1; x <= std::size_t(width); ++x) {
        // At x = width the low half runs past row y into slack, and its result is not used.
        storePixel(out1 + (x - 1) * N, step(x, in1 + (x - 1) * N));
    }
}

// Reads one byte past an RGB row's end.
template <int N>
void expandRow(const Byte* raw, QRgb* out, int width) {
    for (int x = 0; x < width; ++x) {
        // Read big-endian, the bytes R, G, B, A become 0xRRGGBBAA.
        const std::uint32_t v = __builtin_bswap32(load32(raw + std::size_t(x) * N));
        out[x] = N == 4 ? (v >> 8 | v << 24) : (v >> 8 | 0xff000000u);
    }
}

template <int N>
bool unfilterRows(const Byte* filtered, Byte* bits, qsizetype bytesPerLine, int width, int height) {
    const std::size_t rowBytes = std::size_t(width) * N;
    const std::size_t stride = rowBytes + 1;
    const std::size_t padded = rowBytes + kSlack;
    // The row above (zeros for the first), one or two rows being made, and a copy of the last
    // filtered row, which has nothing after it to read past into.
    std::vector<Byte> buffers(4 * padded);
    Byte* above = buffers.data();
    Byte* row0 = above + padded;
    Byte* row1 = row0 + padded;
    Byte* lastRow = row1 + padded;
    const auto input = [&](int y) {
        const Byte* in = filtered + std::size_t(y) * stride;
        if (y + 1 == height) {
            std::memcpy(lastRow, in, stride);
            return static_cast<const Byte*>(lastRow);
        }
        return in;
    };

    for (int y = 0; y < height;) {
        const Byte* in0 = input(y);
        if (in0[0] > 4) {
            return false;
        }
        if (in0[0] == 4 && y + 1 < height) {
            const Byte* in1 = input(y + 1);
            if (in1[0] == 4) {
                unfilterPaethPair<N>(in0 + 1, in1 + 1, above, row0, row1, width);
                expandRow<N>(row0, pixelRow(bits, bytesPerLine, y), width);
                expandRow<N>(row1, pixelRow(bits, bytesPerLine, y + 1), width);
                std::swap(above, row1);
                y += 2;
                continue;
            }
        }
        unfilterRow<N>(in0[0], in0 + 1, above, row0, width);
        expandRow<N>(row0, pixelRow(bits, bytesPerLine, y), width);
        std::swap(above, row0);
        ++y;
    }
    return true;
}

#undef TAVELO_INLINE

#endif

}  // namespace

bool unfilterPngRowsReference(const uchar* filtered, QImage& image) {
    const int n = pixelBytesOf(image);
    const int width = image.width();
    const std::size_t rowBytes = std::size_t(width) * n;
    std::vector<int> above(rowBytes, 0);
    std::vector<int> row(rowBytes);
    Byte* bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    const Byte* in = filtered;
    for (int y = 0; y < image.height(); ++y) {
        const int filter = *in++;
        if (filter > 4) {
            return false;
        }
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const int a = i >= std::size_t(n) ? row[i - n] : 0;
            const int b = above[i];
            const int c = i >= std::size_t(n) ? above[i - n] : 0;
            int predicted = 0;
            if (filter == 1) {
                predicted = a;
            } else if (filter == 2) {
                predicted = b;
            } else if (filter == 3) {
                predicted = (a + b) / 2;
            } else if (filter == 4) {
                const int p = a + b - c;
                const int pa = std::abs(p - a);
                const int pb = std::abs(p - b);
                const int pc = std::abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            row[i] = (in[i] + predicted) % 256;
        }
        in += rowBytes;
        QRgb* out = pixelRow(bits, bytesPerLine, y);
        for (int x = 0; x < width; ++x) {
            const int* p = &row[std::size_t(x) * n];
            out[x] = qRgba(p[0], p[1], p[2], n == 4 ? p[3] : 255);
        }
        std::swap(above, row);
    }
    return true;
}

bool unfilterPngRows(const uchar* filtered, QImage& image) {
#if defined(__SSE2__)
    Byte* bits = image.bits();
    return pixelBytesOf(image) == 4 ? unfilterRows<4>(filtered, bits, image.bytesPerLine(),
                                                      image.width(), image.height())
                                    : unfilterRows<3>(filtered, bits, image.bytesPerLine(),
                                                      image.width(), image.height());
#else
    return unfilterPngRowsReference(filtered, image);
#endif
}

}  // namespace tavelo::imageio
