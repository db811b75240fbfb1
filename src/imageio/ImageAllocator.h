#pragma once

#include <QImage>
#include <QSize>

namespace tavelo::imageio {

// Allocates the pixel memory of large images in transparent huge pages where the kernel offers
// them. A fresh canvas is touched page by page as it is first drawn, and with 4 KiB pages that
// costs more than drawing it (3 500 page faults for a 2517 × 1436 canvas); 2 MiB pages cut the
// faults by 512. The last two released buffers are kept and handed out again for an image of
// about the same size, so repeated renderings reuse memory that is already mapped. Small images and
// formats other than 32 bits per pixel take Qt's own allocation. Returns a null image when the
// memory cannot be had. The pixels are uninitialised.
QImage allocateImage(QSize size, QImage::Format format);

// Gives the memory of released images back to the system: the kept buffers, and what the C
// library's allocator holds on to after large frees. Called once an editor has closed, so that a
// program that lives in the tray does not keep the pages of the largest image it ever showed.
void returnFreedImageMemory();

}  // namespace tavelo::imageio
