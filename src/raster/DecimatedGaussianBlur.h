#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

namespace tavelo::raster {

// A Gaussian blur of a premultiplied image (outside counts as transparent), computed on a grid k
// times coarser than the image and handed out one grid row at a time.
//
// For a large sigma the image is first reduced k times with a tent (triangle) filter 2k pixels
// wide; the blur on the coarse grid then costs about 1/k³ of a full-resolution one. A plain k×k
// box average would be cheaper, but it lets detail near k pixels in period alias into visible
// low-frequency errors; the tent's response has a double zero there. k is the largest factor that
// keeps sigma/k at 3 or more, which keeps the blurred image smooth enough on the grid for a
// bilinear read of it to stay within a couple of 8-bit steps of the full-resolution result. The
// coarse sigma is reduced so that the tent and the bilinear read together add back the variance
// they contribute.
//
// Grid sample (i, j) sits at source coordinates (origin() + i·k, origin() + j·k). The grid has one
// sample beyond the image on every side, so a bilinear read anywhere inside the image never has
// to clamp.
//
// Use: prepare(), then blurSourceRows() over [0, gridHeight()) (disjoint ranges may run on
// different threads), then gridRow() from any thread.
class DecimatedGaussianBlur {
public:
    // `src` must be Format_ARGB32_Premultiplied or Format_RGB32 (read as opaque) and must outlive
    // the blur. sigma <= 0 blurs nothing. Returns false when memory cannot be had.
    bool prepare(const QImage& src, double sigma);

    // Reduction and horizontal pass over the grid rows [begin, end). `scratch` is per thread.
    // Returns false when memory cannot be had.
    bool blurSourceRows(int begin, int end, std::vector<float>& scratch);

    // Writes grid row j (0 <= j < gridHeight()) as 4 floats per sample (B, G, R, A, premultiplied,
    // in 0…255), gridWidth() samples. `out` must hold rowFloats() floats.
    void gridRow(int j, float* out) const;

    int factor() const { return k_; }
    double origin() const { return -k_ + (k_ - 1) / 2.0; }
    int gridWidth() const { return coarseWidth_ + 2; }
    int gridHeight() const { return coarseHeight_ + 2; }
    int rowFloats() const { return stride_; }
    // The standard deviation used on the coarse grid, in grid steps, and its kernel's radius.
    double gridSigma() const { return gridSigma_; }
    int radius() const { return static_cast<int>(weights_.size()) - 1; }

private:
    // Grid row j reduced to gridWidth() samples of 4 floats, before any blurring.
    void loadGridRow(int j, float* out, std::vector<std::int32_t>& sums) const;

    const QImage* src_ = nullptr;
    bool opaque_ = false;
    int k_ = 1;
    int coarseWidth_ = 0;
    int coarseHeight_ = 0;
    int stride_ = 0;  // int16 values (and floats) per grid row, a multiple of 16
    double gridSigma_ = 0;
    std::vector<float> weights_;  // half kernel, weights_[0] at the centre, sum normalised
    std::vector<std::int16_t> verticalWeights_;  // the same in fixed point, for the int16 rows
    std::vector<std::int16_t> horizontal_;       // grid rows after the horizontal pass, value·128
    std::vector<std::int16_t> zeroRow_;          // stands for the rows beyond the image
    std::vector<float> tentWeights_;             // the horizontal tent, each weight four times
};

}  // namespace tavelo::raster
