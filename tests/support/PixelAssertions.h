/*
 * Checks run from cheapest to dearest, and each makes the next one valid: rows are compared only
 * once format and size agree, so one pair of coordinates fits both images.
 */
#pragma once

#include <gtest/gtest.h>
#include <QImage>

namespace tavelo::test {

// Holds two 32-bit images equal pixel for pixel, in format, size and every value, and names the
// first pixel that differs.
inline ::testing::AssertionResult identicalPixels(const QImage& expected, const QImage& actual) {
    if (expected.format() != actual.format()) {
        return ::testing::AssertionFailure()
               << "format " << actual.format() << ", expected " << expected.format();
    }
    if (expected.size() != actual.size()) {
        return ::testing::AssertionFailure()
               << "size " << actual.width() << "x" << actual.height() << ", expected "
               << expected.width() << "x" << expected.height();
    }
    for (int y = 0; y < expected.height(); ++y) {
        // The cast reads four bytes a pixel, so callers must pass 32-bit formats; the check above
        // only makes the two formats agree.
        const auto* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        for (int x = 0; x < expected.width(); ++x) {
            if (e[x] != a[x]) {
                // std::hex stays in force for the expected value too, while the coordinates ahead
                // of it print in decimal.
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                                     << std::hex << a[x] << ", expected " << e[x];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace tavelo::test
