#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

#include "raster/DecimatedGaussianBlur.h"

namespace tavelo::raster {

// Stretches the grid of a DecimatedGaussianBlur over a destination image and composites it
// source-over, in one pass over the destination.
//
// Destination pixel centre (x, y) maps to source coordinates ((x+0.5)·sw/dw − 0.5, (y+0.5)·sh/dh −
// 0.5), clamped to the source's pixel centres, and from there to the grid, which is read
// bilinearly. Each grid row that the destination needs is blurred vertically and interpolated to
// the destination's columns once (two such rows are kept per thread), so the per-pixel work is a
// vertical blend of two cached rows in 16-bit fixed point and the composite.
class BlurStretchCompositor {
public:
    // Sets up the column tables and `threads` workspaces. `area` must lie inside dst. Returns false
    // when memory cannot be had.
    bool prepare(const DecimatedGaussianBlur& blur, QSize srcSize, QSize dstSize, const QRect& area,
                 int threads);

    // Draws the area's rows [yBegin, yEnd) into the destination pixels at `bits`, using the
    // workspace `slot`; different slots may run on different threads.
    void drawRows(std::uint8_t* bits, qsizetype bytesPerLine, int yBegin, int yEnd, int slot) const;

    // The same, only for the columns [xBegin, xEnd) of those rows (clipped to the area).
    void drawRows(std::uint8_t* bits, qsizetype bytesPerLine, int yBegin, int yEnd, int xBegin,
                  int xEnd, int slot) const;

private:
    struct Workspace {
        std::vector<float> gridRow;
        std::vector<std::int16_t> rows[2];  // interpolated to the columns, value·64
        int rowIndex[2] = {-1, -1};
    };

    const std::int16_t* interpolatedRow(int j, Workspace& ws, int keep) const;

    const DecimatedGaussianBlur* blur_ = nullptr;
    QSize src_;
    QSize dst_;
    QRect area_;
    std::vector<int> columnIndex_;      // left grid sample per area column
    std::vector<float> columnWeights_;  // per area column 64·(1−f) four times, then 64·f four times
    mutable std::vector<Workspace> workspaces_;
};

}  // namespace tavelo::raster
