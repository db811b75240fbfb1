#pragma once

#include <cstdint>
#include <memory>

#include <QImage>
#include <QRect>

#include "platform/capture/XcbSharedSegment.h"

struct xcb_connection_t;

namespace tavelo::platform {

// Reads a rectangle of an X root window into memory: through MIT-SHM where the server offers it
// (the pixels arrive in shared memory, no copy through the socket), else with a plain GetImage.
// Works on any connection, Qt's own or one of its own.
class XcbImageGrab {
public:
    enum class Transfer { sharedMemory, getImage };

    // `connection` must outlive this object.
    XcbImageGrab(xcb_connection_t* connection, std::uint32_t rootWindow);
    ~XcbImageGrab();
    XcbImageGrab(const XcbImageGrab&) = delete;
    XcbImageGrab& operator=(const XcbImageGrab&) = delete;

    // The pixels of `area` (root-window pixels) as RGB32, or a null image when the area is not on
    // the root window or the server's pixel format is one this reader does not know.
    QImage read(const QRect& area);

    // How the last successful read travelled.
    Transfer lastTransfer() const { return lastTransfer_; }
    bool sharedMemoryOffered() const { return sharedMemory_; }

private:
    struct PixelFormat {
        int depth = 0;
        int bitsPerPixel = 0;
        int scanlinePad = 0;
        bool mostSignificantFirst = false;
        std::uint32_t redMask = 0, greenMask = 0, blueMask = 0;
    };

    QImage readShared(const QRect& area);
    QImage readPlain(const QRect& area);
    // The server's bytes (rows `stride` apart) as an RGB32 image, or null for an unknown format.
    QImage convert(const std::uint8_t* data, int stride, QSize size) const;
    int strideFor(int width) const;

    xcb_connection_t* connection_;
    std::uint32_t root_;
    QRect rootRect_;
    PixelFormat format_;
    bool sharedMemory_ = false;
    std::unique_ptr<XcbSharedSegment> segment_;  // kept for the next read
    Transfer lastTransfer_ = Transfer::getImage;
};

}  // namespace tavelo::platform
