#pragma once

#include <QImage>

namespace tavelo::imageio {

// Undoes the PNG row filters (None, Sub, Up, Average, Paeth) of 8-bit RGB or RGBA rows and writes
// the pixels into `image`: a Format_RGB32 image takes RGB rows, a Format_ARGB32 one RGBA rows.
// `filtered` holds image.height() rows, each a filter byte and width × 3 or 4 bytes. Returns false
// at a filter byte above 4, with the image partly written.
//
// A row's pixels are written only after the filtered rows up to it have been read, so the filtered
// rows may lie in the image's own memory where every row's pixels end before the next filtered row
// starts, as RGB rows placed at the end of the image do.
bool unfilterPngRows(const uchar* filtered, QImage& image);

// The same, byte by byte as the PNG format describes it: the reference the fast path is held to.
bool unfilterPngRowsReference(const uchar* filtered, QImage& image);

}  // namespace tavelo::imageio
