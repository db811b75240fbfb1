// Every way a PNG is read: the decoder of common screenshots, the chunk filter, and what the
// filter hands to Qt (libpng), under a small allocation limit so that runs stay fast. The same
// bytes also go to the deflate block walker the encoder uses.
#include <cstddef>
#include <cstdint>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include "imageio/DeflateBlocks.h"
#include "imageio/PngChunkFilter.h"
#include "imageio/PngDecoder.h"

namespace {

constexpr qint64 kLimitBytes = qint64(16) << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavelo::imageio;
    findFinalBlock({data, size});
    const QByteArrayView file(data, qsizetype(size));
    decodeCommonPng(file, kLimitBytes, [](QSize s, QImage::Format f) { return QImage(s, f); });

    const PngChunkFilter::Filtered filtered = PngChunkFilter::imageChunks(file);
    if (!filtered.error.isEmpty()) {
        return 0;
    }
    QBuffer buffer;
    buffer.setData(filtered.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAllocationLimit(int(kLimitBytes >> 20));
    reader.read();
    return 0;
}
