#include "imageio/PngEncoder.h"

#include "imageio/PieceDeflater.h"
#include "imageio/RleDeflater.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include <QFileDevice>
#include <QIODevice>
#include <QImage>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavelo::imageio {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Raw (filtered) bytes per independently deflated slice. Slices are what the threads share out;
// their size, not the thread count, decides the bytes written, so output is the same everywhere.
// Each slice restarts the LZ77 window, which costs little at this size.
constexpr std::size_t kSliceBytes = std::size_t{1} << 20;
// Rows are converted from Qt's pixels in batches of about this many bytes.
constexpr std::size_t kBatchBytes = std::size_t{256} << 10;
constexpr int kMaxThreads = 4;
// libdeflate's fast levels already write files about as small as ImageMagick's zlib at 7 on styled
// screenshots; 2 takes two thirds of the time of 6 for files 3 % larger (1 is slower on these).
constexpr int kCompressionLevel = 2;
// Slices with fewer non-zero filtered bytes than this (per thousand) are mostly plain background;
// runs compress them nearly as well as LZ77 does (about 2 % larger files overall) at a fraction of
// the time.
constexpr std::size_t kRunsOnlyPermille = 15;

// Writes one straight ARGB32 (or RGB32) row as the PNG stores it: RGBA (or RGB) bytes.
void convertRow(bool alpha, const QRgb* src, int width, std::uint8_t* dst) {
    if (alpha) {
        int x = 0;
#if defined(__SSE2__)
        // Little-endian ARGB32 is B, G, R, A in memory: swap the first and third byte of each.
        const __m128i greenAlpha = _mm_set1_epi32(static_cast<int>(0xff00ff00u));
        const __m128i low = _mm_set1_epi32(0xff);
        for (; x + 4 <= width; x += 4, dst += 16) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
            const __m128i red = _mm_and_si128(_mm_srli_epi32(p, 16), low);
            const __m128i blue = _mm_slli_epi32(_mm_and_si128(p, low), 16);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                             _mm_or_si128(_mm_and_si128(p, greenAlpha), _mm_or_si128(red, blue)));
        }
#endif
        for (; x < width; ++x, dst += 4) {
            const QRgb p = src[x];
            dst[0] = static_cast<std::uint8_t>(qRed(p));
            dst[1] = static_cast<std::uint8_t>(qGreen(p));
            dst[2] = static_cast<std::uint8_t>(qBlue(p));
            dst[3] = static_cast<std::uint8_t>(qAlpha(p));
        }
    } else {
        for (int x = 0; x < width; ++x, dst += 3) {
            const QRgb p = src[x];
            dst[0] = static_cast<std::uint8_t>(qRed(p));
            dst[1] = static_cast<std::uint8_t>(qGreen(p));
            dst[2] = static_cast<std::uint8_t>(qBlue(p));
        }
    }
}

int paethPredictor(int a, int b, int c) {
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) {
        return a;
    }
    return pb <= pc ? b : c;
}

#if defined(__SSE2__)
// The Paeth predictor on eight 16-bit lanes holding bytes; when encoding, left, up and upper-left
// are all known, so unlike decoding the whole row vectorises.
[[gnu::always_inline]] inline __m128i paethPredictor8(__m128i a, __m128i b, __m128i c) {
    const __m128i zero = _mm_setzero_si128();
    const auto abs16 = [&](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
    const __m128i bc = _mm_sub_epi16(b, c);
    const __m128i ac = _mm_sub_epi16(a, c);
    const __m128i pa = abs16(bc);
    const __m128i pb = abs16(ac);
    const __m128i pc = abs16(_mm_add_epi16(bc, ac));
    const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
    const __m128i notB = _mm_cmpgt_epi16(pb, pc);
    const __m128i bOrC = _mm_or_si128(_mm_andnot_si128(notB, b), _mm_and_si128(notB, c));
    return _mm_or_si128(_mm_andnot_si128(notA, a), _mm_and_si128(notA, bOrC));
}
#endif

// Writes the Paeth-filtered bytes of one row. `cur` and `prev` are preceded by `bpp` zero bytes,
// which stand in for the pixels left of the image.
void filterRowPaeth(const std::uint8_t* cur, const std::uint8_t* prev, std::size_t n, int bpp,
                    std::uint8_t* out) {
    // The bytes one pixel to the left, indexed like the row: `cur[i - bpp]` with an unsigned `i`
    // would wrap below zero, and `cur + i - bpp` would step outside the row before stepping back.
    const std::uint8_t* curLeft = cur - bpp;
    const std::uint8_t* prevLeft = prev - bpp;
    std::size_t i = 0;
#if defined(__SSE2__)
    for (const __m128i zero = _mm_setzero_si128(); i + 16 <= n; i += 16) {
        const auto load = [](const std::uint8_t* p) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        };
        const __m128i x = load(cur + i);
        const __m128i a = load(curLeft + i);
        const __m128i b = load(prev + i);
        const __m128i c = load(prevLeft + i);
        const __m128i lo = paethPredictor8(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero),
                                           _mm_unpacklo_epi8(c, zero));
        const __m128i hi = paethPredictor8(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero),
                                           _mm_unpackhi_epi8(c, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_sub_epi8(x, _mm_packus_epi16(lo, hi)));
    }
#endif
    for (; i < n; ++i) {
        out[i] =
            static_cast<std::uint8_t>(cur[i] - paethPredictor(curLeft[i], prev[i], prevLeft[i]));
    }
}

// Whether every pixel of an ARGB32 image has alpha 255. Styled output is mostly opaque, and
// skipping Qt's conversion for such rows saves a copy and an allocation per batch.
bool opaque(const QImage& rows) {
    const int width = rows.width();
    const int height = rows.height();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rows.constScanLine(y));
        std::uint32_t all = 0xff000000u;
        int x = 0;
#if defined(__SSE2__)
        __m128i all4 = _mm_set1_epi32(-1);
        for (; x + 4 <= width; x += 4) {
            all4 = _mm_and_si128(all4, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)));
        }
        all4 = _mm_and_si128(all4, _mm_shuffle_epi32(all4, _MM_SHUFFLE(1, 0, 3, 2)));
        all4 = _mm_and_si128(all4, _mm_shuffle_epi32(all4, _MM_SHUFFLE(2, 3, 0, 1)));
        all &= static_cast<std::uint32_t>(_mm_cvtsi128_si32(all4));
#endif
        for (; x < width; ++x) {
            all &= row[x];
        }
        if (all < 0xff000000u) {
            return false;
        }
    }
    return true;
}

// The filter type byte PNG puts before each row.
constexpr std::uint8_t kPaethFilter = 4;

struct Slice {
    int firstRow = 0;
    int endRow = 0;
    Bytes deflated;
    uLong adler = 1;
    std::size_t rawBytes = 0;
    std::atomic<bool> done{false};
};

struct Job {
    // Format_ARGB32_Premultiplied, Format_ARGB32 or Format_RGB32.
    const QImage* image = nullptr;
    bool alpha = true;
    int bpp = 4;
    std::vector<Slice> slices;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
};

// Deflates rows into raw deflate streams, one per slice, each but the last ending on a byte
// boundary so that they can be concatenated into the single zlib stream PNG requires.
class SliceWorker {
public:
    explicit SliceWorker(Job& job) : job_(job), deflater_(kCompressionLevel) {}

    // Deflates slices until none is left; `afterSlice` runs after each one.
    bool run(const std::function<void()>& afterSlice) {
        const int width = job_.image->width();
        rowBytes_ = static_cast<std::size_t>(width) * static_cast<std::size_t>(job_.bpp);
        const std::size_t stride = rowBytes_ + 1;
        cur_.assign(rowBytes_ + static_cast<std::size_t>(job_.bpp), 0);
        prev_.assign(cur_.size(), 0);
        rowsPerBatch_ = static_cast<int>(std::max<std::size_t>(1, kBatchBytes / stride));

        for (;;) {
            if (job_.failed.load(std::memory_order_relaxed)) {
                return true;
            }
            const std::size_t index = job_.next.fetch_add(1);
            if (index >= job_.slices.size()) {
                return true;
            }
            if (!deflateSlice(job_.slices[index], index + 1 == job_.slices.size())) {
                return false;
            }
            job_.slices[index].done.store(true, std::memory_order_release);
            if (afterSlice) {
                afterSlice();
            }
        }
    }

private:
    std::uint8_t* curRow() { return cur_.data() + job_.bpp; }
    std::uint8_t* prevRow() { return prev_.data() + job_.bpp; }

    // Rows [first, first + count) as straight ARGB32 or RGB32. Qt itself un-premultiplies, so that
    // the file holds exactly what QImage::convertToFormat() gives: its SIMD paths round some
    // values differently from qUnpremultiply().
    QImage straightRows(int first, int count) const {
        const QImage& image = *job_.image;
        const QImage view(image.constScanLine(first), image.width(), count, image.bytesPerLine(),
                          image.format());
        if (image.format() != QImage::Format_ARGB32_Premultiplied || !job_.alpha || opaque(view)) {
            return view;  // opaque premultiplied pixels are already straight
        }
        QImage straight = view.convertToFormat(QImage::Format_ARGB32);
        if (straight.isNull()) {
            throw std::bad_alloc();
        }
        return straight;
    }

    void convert(const QImage& rows, int row, std::uint8_t* dst) const {
        convertRow(job_.alpha, reinterpret_cast<const QRgb*>(rows.constScanLine(row)), rows.width(),
                   dst);
    }

    bool deflateSlice(Slice& slice, bool last) {
        // Filters look one row up, across the slice boundary too.
        if (slice.firstRow > 0) {
            convert(straightRows(slice.firstRow - 1, 1), 0, prevRow());
        } else {
            std::fill(prev_.begin(), prev_.end(), 0);
        }

        const std::size_t stride = rowBytes_ + 1;
        filtered_.resize(stride * static_cast<std::size_t>(slice.endRow - slice.firstRow));
        std::size_t filled = 0;
        for (int y = slice.firstRow; y < slice.endRow; y += rowsPerBatch_) {
            const int count = std::min(rowsPerBatch_, slice.endRow - y);
            const QImage rows = straightRows(y, count);
            for (int row = 0; row < count; ++row, filled += stride) {
                convert(rows, row, curRow());
                filtered_[filled] = kPaethFilter;
                filterRowPaeth(curRow(), prevRow(), rowBytes_, job_.bpp,
                               filtered_.data() + filled + 1);
                std::swap(cur_, prev_);
            }
        }
        // libdeflate's checksum is SIMD and several times faster than zlib's.
        slice.adler = libdeflate_adler32(1, filtered_.data(), filled);
        slice.rawBytes = filled;
        const std::span<const std::uint8_t> rows(filtered_.data(), filled);
        if (!mostlyZero(rows)) {
            return deflater_.deflate(rows, last, slice.deflated);
        }
        // Background rows filter to zeros: runs say as much as LZ77 does, several times faster.
        RleDeflater rle(slice.deflated);
        rle.write(rows);
        rle.syncFlush();
        if (last) {
            // An empty final block with fixed codes closes the stream.
            slice.deflated.insert(slice.deflated.end(), {0x03, 0x00});
        }
        return true;
    }

    // Whether fewer than kRunsOnlyPermille of the bytes are other than zero.
    static bool mostlyZero(std::span<const std::uint8_t> bytes) {
        std::size_t nonZero = 0;
        for (const std::uint8_t b : bytes) {
            nonZero += b != 0;
        }
        return nonZero * 1000 < bytes.size() * kRunsOnlyPermille;
    }

    Job& job_;
    PieceDeflater deflater_;
    std::size_t rowBytes_ = 0;
    int rowsPerBatch_ = 1;
    Bytes cur_;
    Bytes prev_;
    Bytes filtered_;
};

void runWorker(Job& job, const std::function<void()>& afterSlice = {}) {
    try {
        SliceWorker worker(job);
        if (!worker.run(afterSlice)) {
            job.failed = true;
        }
    } catch (const std::exception&) {
        job.failed = true;
    }
}

void putBigEndian(std::uint8_t* dst, std::uint32_t value) {
    dst[0] = static_cast<std::uint8_t>(value >> 24);
    dst[1] = static_cast<std::uint8_t>(value >> 16);
    dst[2] = static_cast<std::uint8_t>(value >> 8);
    dst[3] = static_cast<std::uint8_t>(value);
}

bool writeAll(QIODevice& out, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const qint64 written = out.write(bytes, static_cast<qint64>(size));
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool writeChunk(QIODevice& out, const char (&type)[5],
                std::initializer_list<std::span<const std::uint8_t>> parts) {
    std::size_t length = 0;
    for (const auto& part : parts) {
        length += part.size();
    }
    std::uint8_t header[8];
    putBigEndian(header, static_cast<std::uint32_t>(length));
    std::memcpy(header + 4, type, 4);
    uLong crc = crc32(0, header + 4, 4);
    if (!writeAll(out, header, sizeof header)) {
        return false;
    }
    for (const auto& part : parts) {
        if (part.empty()) {
            continue;  // crc32_z() restarts on a null pointer, which empty spans may hold.
        }
        crc = crc32_z(crc, part.data(), part.size());
        if (!writeAll(out, part.data(), part.size())) {
            return false;
        }
    }
    std::uint8_t trailer[4];
    putBigEndian(trailer, static_cast<std::uint32_t>(crc));
    return writeAll(out, trailer, sizeof trailer);
}

std::optional<QString> encode(const QImage& image, QIODevice& out,
                              const PngEncodeSettings& settings) {
    if (image.isNull()) {
        return QStringLiteral("the image is empty");
    }
    if (!out.isWritable()) {
        return QStringLiteral("the output is not open for writing");
    }

    Job job;
    QImage converted;
    switch (image.format()) {
        case QImage::Format_ARGB32_Premultiplied:
        case QImage::Format_ARGB32:
        case QImage::Format_RGB32:
            job.image = &image;
            break;
        default:
            converted = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                      : QImage::Format_RGB32);
            if (converted.isNull()) {
                return QStringLiteral("not enough memory to convert the image");
            }
            job.image = &converted;
            break;
    }
    // A canvas whose every pixel is opaque needs no alpha channel: a quarter less to store.
    job.alpha = job.image->hasAlphaChannel() && !opaque(*job.image);
    job.bpp = job.alpha ? 4 : 3;

    const int width = job.image->width();
    const int height = job.image->height();
    const std::size_t stride = static_cast<std::size_t>(width) * job.bpp + 1;
    const int rowsPerSlice =
        static_cast<int>(std::clamp<std::size_t>(kSliceBytes / stride, 1, height));
    job.slices = std::vector<Slice>(static_cast<std::size_t>((height - 1) / rowsPerSlice + 1));
    for (std::size_t i = 0; i < job.slices.size(); ++i) {
        job.slices[i].firstRow = static_cast<int>(i) * rowsPerSlice;
        job.slices[i].endRow = std::min(height, job.slices[i].firstRow + rowsPerSlice);
    }

    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::uint8_t header[13];
    putBigEndian(header, static_cast<std::uint32_t>(width));
    putBigEndian(header + 4, static_cast<std::uint32_t>(height));
    header[8] = 8;                  // bits per channel
    header[9] = job.alpha ? 6 : 2;  // RGBA or RGB
    header[10] = 0;                 // deflate
    header[11] = 0;                 // adaptive filtering
    header[12] = 0;                 // not interlaced
    bool ok = writeAll(out, kSignature, sizeof kSignature) && writeChunk(out, "IHDR", {header});

    // The calling thread writes each slice as soon as it and those before it are done, so that
    // only a few slices are held at a time; devices are not shared with the helper threads.
    static constexpr std::uint8_t kZlibHeader[] = {0x78, 0x9c};  // 32 KiB window, default level
    std::size_t written = 0;
    uLong adler = 1;
    const auto writeFinished = [&] {
        while (ok && written < job.slices.size() &&
               job.slices[written].done.load(std::memory_order_acquire)) {
            Slice& slice = job.slices[written];
            ok = writeChunk(out, "IDAT",
                            {written == 0 ? std::span<const std::uint8_t>(kZlibHeader)
                                          : std::span<const std::uint8_t>(),
                             slice.deflated});
            adler = adler32_combine(adler, slice.adler, static_cast<z_off_t>(slice.rawBytes));
            Bytes().swap(slice.deflated);
            ++written;
        }
        if (!ok) {
            job.failed = true;
        }
    };

    if (ok) {
        int threads =
            settings.maxThreads > 0
                ? settings.maxThreads
                : std::min<int>(kMaxThreads, std::max(1u, std::thread::hardware_concurrency()));
        threads = std::min<int>(threads, static_cast<int>(job.slices.size()));
        std::vector<std::thread> helpers;
        helpers.reserve(static_cast<std::size_t>(threads));
        for (int i = 1; i < threads; ++i) {
            try {
                helpers.emplace_back(runWorker, std::ref(job), std::function<void()>());
            } catch (const std::exception&) {
                break;  // Fewer threads only make it slower.
            }
        }
        runWorker(job, writeFinished);
        for (auto& helper : helpers) {
            helper.join();
        }
        writeFinished();
    }
    if (ok && written != job.slices.size()) {
        return QStringLiteral("could not compress the image (out of memory?)");
    }

    // The last slice ends with the final block; the checksum of all the rows follows.
    std::uint8_t trailer[4];
    putBigEndian(trailer, static_cast<std::uint32_t>(adler));
    ok = ok && writeChunk(out, "IDAT", {trailer}) && writeChunk(out, "IEND", {});
    if (ok) {
        if (auto* file = qobject_cast<QFileDevice*>(&out)) {
            ok = file->flush();
        }
    }
    if (!ok) {
        return QStringLiteral("could not write the PNG: %1").arg(out.errorString());
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> encodePng(const QImage& image, QIODevice& out,
                                 const PngEncodeSettings& settings) {
    try {
        return encode(image, out, settings);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("not enough memory to encode the image");
    }
}

}  // namespace tavelo::imageio
