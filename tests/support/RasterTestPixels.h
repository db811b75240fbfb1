#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <QImage>
#include <QSize>

namespace tavelo::test {

// A value no kernel writes by chance, to show which pixels a call left alone.
inline constexpr std::uint32_t kSentinel = 0x80402010;

inline QImage sentinelCanvas(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(kSentinel);
    return image;
}

inline std::uint32_t pixel(const QImage& image, int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y))[x];
}

inline int channel(std::uint32_t p, int shift) {
    return static_cast<int>((p >> shift) & 0xFF);
}

// The largest difference of any of the four channels of two ARGB32 pixels, in 0…255 steps.
inline int channelDifference(std::uint32_t p, std::uint32_t q) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        worst = std::max(worst, std::abs(channel(p, shift) - channel(q, shift)));
    }
    return worst;
}

}  // namespace tavelo::test
