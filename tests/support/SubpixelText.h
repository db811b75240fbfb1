#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

namespace tavelo::test {

enum class SubpixelOrder { rgb, bgr };

// `text` drawn as a desktop with subpixel rendering draws it: the glyphs' coverage sampled at three
// times the horizontal resolution, one sample per colour channel, which leaves coloured fringes on
// every stem. Its left end at x, its baseline at `baseline`, onto `image` (RGB32).
inline void drawSubpixelText(QImage& image, const QString& text, const QFont& font, QColor ink,
                             int x, int baseline, SubpixelOrder order) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(text) + 4;
    const int top = baseline - metrics.ascent() - 2;
    const int height = metrics.height() + 4;
    QImage mask(3 * width, height, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.scale(3, 1);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(0, baseline - top, text);
    }
    const int inks[3] = {ink.red(), ink.green(), ink.blue()};
    for (int y = 0; y < height && top + y < image.height(); ++y) {
        if (top + y < 0) {
            continue;
        }
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(top + y));
        const uchar* cover = mask.constScanLine(y);
        for (int i = 0; i < width && x + i < image.width(); ++i) {
            const QRgb ground = row[x + i];
            const int grounds[3] = {qRed(ground), qGreen(ground), qBlue(ground)};
            int out[3];
            for (int c = 0; c < 3; ++c) {
                const int sample = order == SubpixelOrder::rgb ? c : 2 - c;
                const int a = cover[3 * i + sample];
                out[c] = (inks[c] * a + grounds[c] * (255 - a) + 127) / 255;
            }
            row[x + i] = qRgb(out[0], out[1], out[2]);
        }
    }
}

}  // namespace tavelo::test
