#pragma once

#include <QImage>
#include <QRect>

// The share of `box` that a mask of covered pixels (non-zero bytes, one per pixel) covers; the
// parts of the box outside the mask count as not covered.
inline double coverage(const QImage& covered, const QRect& box) {
    const QRect r = box.intersected(covered.rect());
    if (r.isEmpty()) {
        return 0;
    }
    int hit = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const uchar* row = covered.constScanLine(y);
        for (int x = r.left(); x <= r.right(); ++x) {
            hit += row[x] != 0;
        }
    }
    return double(hit) / (double(box.width()) * box.height());
}
