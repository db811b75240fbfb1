#pragma once

#include <functional>
#include <optional>

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

namespace tavelo::imageio {

struct PngDecodeResult {
    QImage image;  // null on failure
    QString error;
};

// Supplies pixel memory, e.g. allocateImage; a null image means there is none.
using PngImageAllocator = std::function<QImage(QSize, QImage::Format)>;

// Decodes the kind of PNG screenshots nearly always are, 8-bit RGB or RGBA without interlacing,
// without libpng: libdeflate inflates two to three times faster than zlib, and the rows are
// unfiltered straight into 32-bit pixels. RGB gives Format_RGB32 and RGBA Format_ARGB32 (straight
// alpha), pixel for pixel what QImageReader gives.
//
// Returns std::nullopt for anything else (not a PNG, palette, grey, 16-bit, interlaced, a
// transparent colour key, an unknown critical chunk), so the caller can fall back to Qt.
// Otherwise returns the image, or an error for a damaged file or for one whose pixels
// (width × height × 4 bytes) would take more than `allocationLimitBytes`; that is refused before
// anything is allocated. The image is complete once its compressed data is: a file cut short after
// the last image data chunk still decodes. `allocate` supplies the image's memory, which also holds
// the compressed and filtered data while decoding; it may be asked for some rows more than the
// image has, which the image returned leaves out, and, if it pads lines, for a scratch image too.
std::optional<PngDecodeResult> decodeCommonPng(QByteArrayView file, qint64 allocationLimitBytes,
                                               const PngImageAllocator& allocate);

}  // namespace tavelo::imageio
