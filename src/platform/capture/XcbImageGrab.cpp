/*
 * Copies a rectangle of a root window into a QImage. The constructor settles what each read
 * depends on: the root's bounds, its pixel layout and whether shared memory can be used. read()
 * checks the area, tries the shared way, then the plain one; both pass the server's bytes to
 * convert(), which makes an image of its own. The shared segment stays between reads and is
 * replaced only when it is too small.
 */
#include "platform/capture/XcbImageGrab.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace tavelo::platform {

namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// xcb hands out replies allocated with malloc, so they are released with free; a null reply is
// held as null and tests false.
template <typename Reply>
ReplyPtr<Reply> owned(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

// Searches the visuals of each depth for the root's own. On null the masks stay 0, which convert()
// turns down.
const xcb_visualtype_t* visualOf(const xcb_screen_t* screen) {
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem;
         xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == screen->root_visual) {
                return visuals.data;
            }
        }
    }
    return nullptr;
}

// Where an 8-bit channel sits in a pixel, or -1 when the mask is not eight bits wide.
int channelShift(std::uint32_t mask) {
    // Also stops a zero mask, whose countr_zero of 32 would make the shift below undefined.
    if (std::popcount(mask) != 8) {
        return -1;
    }
    const int shift = std::countr_zero(mask);
    // The eight bits must be adjacent: 0x00ff0000 gives 16, but 0x00f0f000 shifts down to 0xf0f
    // and gives -1.
    return (mask >> shift) == 0xffu ? shift : -1;
}

}  // namespace

XcbImageGrab::~XcbImageGrab() = default;

XcbImageGrab::XcbImageGrab(xcb_connection_t* connection, std::uint32_t rootWindow)
    : connection_(connection), root_(rootWindow) {
    // Leaves rootRect_ empty, so read() returns a null image before it touches the connection.
    if (!connection_ || xcb_connection_has_error(connection_)) {
        return;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    format_.mostSignificantFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens)) {
        const xcb_screen_t* screen = screens.data;
        if (screen->root != root_) {
            continue;
        }
        rootRect_ = QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
        format_.depth = screen->root_depth;
        if (const xcb_visualtype_t* visual = visualOf(screen)) {
            format_.redMask = visual->red_mask;
            format_.greenMask = visual->green_mask;
            format_.blueMask = visual->blue_mask;
        }
    }
    // Depth counts the bits that carry a value, not the room a pixel takes: depth 24 is commonly
    // sent as 32 bits per pixel. With no matching entry bitsPerPixel stays 0 and read() refuses.
    const xcb_format_t* formats = xcb_setup_pixmap_formats(setup);
    for (int i = 0; i < xcb_setup_pixmap_formats_length(setup); ++i) {
        if (formats[i].depth == format_.depth) {
            format_.bitsPerPixel = formats[i].bits_per_pixel;
            format_.scanlinePad = formats[i].scanline_pad;
        }
    }
    // Presence comes first because xcb shuts down a connection on which a request of an absent
    // extension is sent.
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection_, &xcb_shm_id);
    if (shm && shm->present) {
        auto version = owned(
            xcb_shm_query_version_reply(connection_, xcb_shm_query_version(connection_), nullptr));
        sharedMemory_ = version != nullptr;
    }
}

QImage XcbImageGrab::read(const QRect& area) {
    // The area must lie wholly on the root, since the server answers GetImage with an error
    // otherwise. On a root 1920 wide, x 1900 with width 20 passes and width 21 does not.
    if (area.isEmpty() || !rootRect_.contains(area) || format_.bitsPerPixel == 0) {
        return QImage();
    }
    if (sharedMemory_) {
        QImage image = readShared(area);
        if (!image.isNull()) {
            lastTransfer_ = Transfer::sharedMemory;
            return image;
        }
    }
    QImage image = readPlain(area);
    if (!image.isNull()) {
        lastTransfer_ = Transfer::getImage;
    }
    return image;
}

// Bytes per row, rounded up to the server's scanline pad. Five pixels of 16 bits are 80 bits; with
// a pad of 32, (80 + 31) / 32 * 32 is 96 bits, so 12 bytes. The division must come before the
// multiplication, as it does the rounding.
int XcbImageGrab::strideFor(int width) const {
    const int padBits = format_.scanlinePad > 0 ? format_.scanlinePad : 32;
    const long bits = long(width) * format_.bitsPerPixel;
    return int((bits + padBits - 1) / padBits * padBits / 8);
}

QImage XcbImageGrab::readShared(const QRect& area) {
    const int stride = strideFor(area.width());
    const std::size_t size = std::size_t(stride) * std::size_t(area.height());
    // A larger segment serves a smaller area too, as the rows are laid out by stride from its
    // start.
    if (!segment_ || segment_->size() < size) {
        // Released before the new one is made, so the two never take up memory together.
        segment_.reset();
        segment_ = XcbSharedSegment::attach(connection_, size);
        if (!segment_) {
            // Not for this server: every later read goes the plain way.
            sharedMemory_ = false;
            return QImage();
        }
    }
    // Waiting for the reply matters even though it carries no pixels: it tells that the server has
    // finished writing them to the segment.
    auto reply = owned(xcb_shm_get_image_reply(
        connection_,
        xcb_shm_get_image(connection_, root_, std::int16_t(area.x()), std::int16_t(area.y()),
                          std::uint16_t(area.width()), std::uint16_t(area.height()), ~0u,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, segment_->id(), 0),
        nullptr));
    // sharedMemory_ stays set here, so this read goes the plain way but the next one tries the
    // segment again.
    if (!reply) {
        return QImage();
    }
    return convert(segment_->data(), stride, area.size());
}

QImage XcbImageGrab::readPlain(const QRect& area) {
    auto reply = owned(xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, std::int16_t(area.x()),
                      std::int16_t(area.y()), std::uint16_t(area.width()),
                      std::uint16_t(area.height()), ~0u),
        nullptr));
    if (!reply) {
        return QImage();
    }
    const int stride = strideFor(area.width());
    // convert() trusts stride and height, so shorter data would make it read past the end of the
    // reply.
    if (xcb_get_image_data_length(reply.get()) < stride * area.height()) {
        return QImage();
    }
    return convert(xcb_get_image_data(reply.get()), stride, area.size());
}

QImage XcbImageGrab::convert(const std::uint8_t* data, int stride, QSize size) const {
    // True when the server's byte order differs from this machine's: a most-significant-first
    // server read on a little-endian machine needs the swap.
    const bool swap = format_.mostSignificantFirst != (std::endian::native == std::endian::big);
    if (format_.bitsPerPixel == 32) {
        const int red = channelShift(format_.redMask);
        const int green = channelShift(format_.greenMask);
        const int blue = channelShift(format_.blueMask);
        if (red < 0 || green < 0 || blue < 0) {
            return QImage();
        }
        QImage image(size, QImage::Format_RGB32);
        if (image.isNull()) {
            return image;
        }
        if (!swap && red == 16 && green == 8 && blue == 0) {
            // The server's own layout is RGB32's but for the unused top byte, which may hold
            // anything; RGB32 wants 0xff there. A plain loop the compiler vectorises.
            for (int y = 0; y < size.height(); ++y) {
                const auto* source = reinterpret_cast<const std::uint32_t*>(
                    data + std::size_t(y) * std::size_t(stride));
                auto* target = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
                for (int x = 0; x < size.width(); ++x) {
                    target[x] = source[x] | 0xff000000u;
                }
            }
            return image;
        }
        // Other channel orders and foreign byte order. With red at 0, green at 8 and blue at 16,
        // the pixel 0x00332211 becomes 0xff112233.
        for (int y = 0; y < size.height(); ++y) {
            const std::uint8_t* source = data + std::size_t(y) * std::size_t(stride);
            auto* target = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                std::uint32_t pixel;
                std::memcpy(&pixel, source + 4 * x, 4);
                // The swap comes before the shifts, because the masks describe the pixel's value
                // and not its bytes in memory.
                if (swap) {
                    pixel = __builtin_bswap32(pixel);
                }
                target[x] = 0xff000000u | (((pixel >> red) & 0xffu) << 16) |
                            (((pixel >> green) & 0xffu) << 8) | ((pixel >> blue) & 0xffu);
            }
        }
        return image;
    }
    // The one 16-bit layout accepted is 5-6-5, which is that of Format_RGB16, so rows can be
    // copied as they are.
    if (format_.bitsPerPixel == 16 && format_.redMask == 0xf800 && format_.greenMask == 0x07e0 &&
        format_.blueMask == 0x001f) {
        QImage packed(size, QImage::Format_RGB16);
        if (packed.isNull()) {
            return packed;
        }
        for (int y = 0; y < size.height(); ++y) {
            const std::uint8_t* source = data + std::size_t(y) * std::size_t(stride);
            auto* target = reinterpret_cast<std::uint16_t*>(packed.scanLine(y));
            // Copied row by row and without padding, as the server's stride may differ from the
            // image's.
            std::memcpy(target, source, std::size_t(size.width()) * 2);
            if (swap) {
                for (int x = 0; x < size.width(); ++x) {
                    target[x] = __builtin_bswap16(target[x]);
                }
            }
        }
        return packed.convertToFormat(QImage::Format_RGB32);
    }
    return QImage();
}

}  // namespace tavelo::platform
