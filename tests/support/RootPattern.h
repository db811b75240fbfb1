#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QImage>
#include <QRect>

#include <xcb/xcb.h>

namespace tavelo::test {

// A known picture on an X screen: set as the root window's background, which the server keeps
// drawn whatever windows come and go, so any read of the screen can be checked pixel for pixel.
class RootPattern {
public:
    // A colour no other pixel of a 4096-pixel-wide screen has, so a shifted or mirrored row shows.
    static std::uint32_t pixel(int x, int y) {
        return std::uint32_t((x & 0xff) << 16 | (y & 0xff) << 8 |
                             (((x >> 8) << 4 | (y >> 8)) ^ 0x5a));
    }
    // The depth-16 pattern: every 5-6-5 value, so a swapped byte or a lost bit shows.
    static std::uint16_t pixel565(int x, int y) { return std::uint16_t(x * 31 + y * 257); }

    // Paints the pattern as the background of `screen`'s root window and waits until it is drawn.
    static void paint(xcb_connection_t* connection, const xcb_screen_t* screen) {
        const int width = screen->width_in_pixels;
        const int height = screen->height_in_pixels;
        const int bytes = screen->root_depth == 16 ? 2 : 4;
        const int stride = (width * bytes + 3) / 4 * 4;
        const xcb_pixmap_t pixmap = xcb_generate_id(connection);
        xcb_create_pixmap(connection, screen->root_depth, pixmap, screen->root, width, height);
        const xcb_gcontext_t gc = xcb_generate_id(connection);
        xcb_create_gc(connection, gc, pixmap, 0, nullptr);
        // A band of rows per request stays below any server's request size.
        const int band = std::max(1, 200000 / stride);
        for (int top = 0; top < height; top += band) {
            const int rows = std::min(band, height - top);
            std::vector<std::uint8_t> data(std::size_t(stride) * std::size_t(rows));
            for (int y = 0; y < rows; ++y) {
                for (int x = 0; x < width; ++x) {
                    std::uint8_t* at = data.data() + y * stride + x * bytes;
                    if (bytes == 2) {
                        const std::uint16_t value = pixel565(x, top + y);
                        std::memcpy(at, &value, 2);
                    } else {
                        const std::uint32_t value = pixel(x, top + y);
                        std::memcpy(at, &value, 4);
                    }
                }
            }
            xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, width, rows, 0, top, 0,
                          screen->root_depth, std::uint32_t(data.size()), data.data());
        }
        const std::uint32_t background = pixmap;
        xcb_change_window_attributes(connection, screen->root, XCB_CW_BACK_PIXMAP, &background);
        xcb_clear_area(connection, 0, screen->root, 0, 0, 0, 0);
        xcb_free_gc(connection, gc);
        xcb_free_pixmap(connection, pixmap);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    // What a read of `area` of a screen of `depth` bits must give, as RGB32.
    static QImage expected(const QRect& area, int depth = 24) {
        if (depth == 16) {
            QImage packed(area.size(), QImage::Format_RGB16);
            for (int y = 0; y < area.height(); ++y) {
                auto* row = reinterpret_cast<std::uint16_t*>(packed.scanLine(y));
                for (int x = 0; x < area.width(); ++x) {
                    row[x] = pixel565(area.x() + x, area.y() + y);
                }
            }
            return packed.convertToFormat(QImage::Format_RGB32);
        }
        QImage image(area.size(), QImage::Format_RGB32);
        for (int y = 0; y < area.height(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
            for (int x = 0; x < area.width(); ++x) {
                row[x] = 0xff000000u | pixel(area.x() + x, area.y() + y);
            }
        }
        return image;
    }
};

}  // namespace tavelo::test
