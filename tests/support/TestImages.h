#pragma once

#include <algorithm>
#include <cstdlib>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>

namespace tavelo::test {

// A screenshot-like picture: flat panels, a few coloured shapes and sharp edges, fully opaque.
inline QImage screenshotLike(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x1E, 0x1F, 0x22));
    QPainter p(&image);
    p.fillRect(0, 0, width, std::max(1, height / 12), QColor(0x2B, 0x2D, 0x30));
    p.fillRect(0, height / 12, std::max(1, width / 5), height, QColor(0x26, 0x28, 0x2B));
    p.fillRect(width / 3, height / 4, width / 3, height / 3, QColor(0x00, 0x7A, 0xFF));
    p.setBrush(QColor(0xAF, 0x52, 0xDE));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(width * 0.75, height * 0.6), width / 10.0, height / 10.0);
    for (int y = height / 2; y < height - 4; y += 9) {
        p.fillRect(width / 4, y, width / 2 - (y % 37), 3, QColor(0xAB, 0xB2, 0xBF));
    }
    return image;
}

// The largest difference of any channel between two images of the same size and format, in
// 0…255 steps; INT_MAX when sizes or formats differ.
inline int maxChannelDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format()) {
        return INT_MAX;
    }
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const quint32*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const quint32*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            for (int shift = 0; shift < 32; shift += 8) {
                const int da = int((ra[x] >> shift) & 0xFF) - int((rb[x] >> shift) & 0xFF);
                worst = std::max(worst, std::abs(da));
            }
        }
    }
    return worst;
}

// The bytes of a PNG file of one colour, as a program would write them.
inline QByteArray pngBytes(QSize size, QColor fill) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(fill);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One pixel as straight RGBA.
inline QColor pixel(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

}  // namespace tavelo::test
