/*
 * Blurs an image, makes it opaque and stretches it over a destination, by two separate routes. The
 * reference route widens the whole source to floats, convolves it row-wise and column-wise, then
 * samples and composites one pixel at a time. The fast route prepares a DecimatedGaussianBlur and
 * a BlurStretchCompositor, runs the horizontal pass over all grid rows, and only then draws the
 * region band by band, on one or two threads. Both take the source through the same format
 * conversion and sigma limits, and both finish their blur buffers before writing to the
 * destination.
 */
#include "raster/BlurredBackground.h"

#include "raster/ParallelStripes.h"

#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "raster/BlurStretchCompositor.h"
#include "raster/DecimatedGaussianBlur.h"
#include "raster/OpaqueBackground.h"

namespace tavelo::raster {

namespace {

// DecimatedGaussianBlur::prepare caps at the same value, so both paths blur equally at large
// sigmas. It also bounds the reference kernel: radius 4·512 = 2048, or 4097 taps.
constexpr double kMaxSigma = 512.0;
// Below this many destination pixels a second thread costs more than it saves.
constexpr qint64 kMinPixelsForThreads = 1 << 16;

// NaN fails the comparison and becomes 0 just like a negative sigma, so later code only has to
// test for zero.
double sanitizedSigma(double sigma) {
    return sigma > 0 ? std::min(sigma, kMaxSigma) : 0.0;
}

// The source in a format the kernels read directly: premultiplied ARGB32 as it is, RGB32 as it is
// (its alpha byte is ignored), anything else converted. Null when the conversion fails.
QImage readableSource(const QImage& src) {
    if (src.format() == QImage::Format_ARGB32_Premultiplied ||
        src.format() == QImage::Format_RGB32) {
        // QImage shares its pixels implicitly, so this return copies no pixel data.
        return src;
    }
    return src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Premultiplied pixels as floats B, G, R, A in 0…255.
struct FloatImage {
    int width = 0;
    int height = 0;
    std::vector<float> px;

    // Points at the pixel's four consecutive channels and checks no bounds. The cast comes first
    // so that the index is computed in std::size_t rather than int.
    float* at(int x, int y) { return px.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
};

// Expects one of the two 32-bit formats readableSource returns, since it reads each scan line as
// whole words. Shifting by 8·c puts blue at index 0 and alpha at index 3.
FloatImage toFloat(const QImage& src) {
    FloatImage img{src.width(), src.height(), {}};
    img.px.resize(static_cast<std::size_t>(img.width) * img.height * 4);
    const bool opaque = src.format() == QImage::Format_RGB32;
    for (int y = 0; y < img.height; ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(src.constScanLine(y));
        for (int x = 0; x < img.width; ++x) {
            const std::uint32_t p = opaque ? line[x] | 0xff000000u : line[x];
            for (int c = 0; c < 4; ++c) {
                img.at(x, y)[c] = static_cast<float>((p >> (8 * c)) & 0xff);
            }
        }
    }
    return img;
}

// The exact separable Gaussian: kernel sampled at integer offsets, truncated at ceil(4σ),
// normalised by the whole kernel's sum; taps outside the image read transparent.
FloatImage blurFloat(const QImage& src, double sigma) {
    FloatImage img = toFloat(src);
    sigma = sanitizedSigma(sigma);
    // The kernel formula below divides by sigma squared, so zero has to leave here with the
    // unblurred pixels.
    if (sigma == 0) {
        return img;
    }
    // For sigma 1.5 the radius is 6, giving 13 taps; offset t is stored at index t + radius.
    const int radius = static_cast<int>(std::ceil(4 * sigma));
    std::vector<float> kernel(2 * radius + 1);
    float sum = 0;
    for (int t = -radius; t <= radius; ++t) {
        kernel[t + radius] = static_cast<float>(std::exp(-(t * t) / (2 * sigma * sigma)));
        sum += kernel[t + radius];
    }
    for (float& w : kernel) {
        w /= sum;
    }

    // Holds the horizontal result. It starts at zero because the taps are added up in place.
    FloatImage tmp{img.width, img.height, std::vector<float>(img.px.size(), 0.0f)};
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            for (int t = -radius; t <= radius; ++t) {
                if (x + t >= 0 && x + t < img.width) {
                    for (int c = 0; c < 4; ++c) {
                        tmp.at(x, y)[c] += kernel[t + radius] * img.at(x + t, y)[c];
                    }
                }
            }
        }
    }
    // The source pixels are no longer needed once tmp is complete, so img is cleared and reused to
    // accumulate the vertical pass.
    std::fill(img.px.begin(), img.px.end(), 0.0f);
    for (int y = 0; y < img.height; ++y) {
        // The tap loop sits outside the x loop so that each step walks whole rows in memory order
        // instead of jumping down columns.
        for (int t = -radius; t <= radius; ++t) {
            if (y + t < 0 || y + t >= img.height) {
                continue;
            }
            for (int x = 0; x < img.width; ++x) {
                for (int c = 0; c < 4; ++c) {
                    img.at(x, y)[c] += kernel[t + radius] * tmp.at(x, y + t)[c];
                }
            }
        }
    }
    return img;
}

int toByte(float v) {
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

// First row of a part; part == parts gives `end`, so neighbouring parts meet without gap or
// overlap. Rows 0 to 7 in two parts start at 0 and 3 and end at 7. The product is taken in 64 bits
// to avoid overflow.
int partBegin(int begin, int end, int part, int parts) {
    return begin + static_cast<int>(static_cast<qint64>(end - begin) * part / parts);
}

}  // namespace

QImage gaussianBlurReference(const QImage& src, double sigma) {
    if (src.isNull()) {
        return {};
    }
    // Vectors report exhausted memory by throwing, QImage by being null; both end as a null
    // result.
    try {
        const QImage source = readableSource(src);
        if (source.isNull()) {
            return {};
        }
        FloatImage blurred = blurFloat(source, sigma);
        QImage out(blurred.width, blurred.height, QImage::Format_ARGB32_Premultiplied);
        if (out.isNull()) {
            return {};
        }
        for (int y = 0; y < out.height(); ++y) {
            auto* line = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x) {
                const float* p = blurred.at(x, y);
                const int a = toByte(p[3]);
                std::uint32_t v = static_cast<std::uint32_t>(a) << 24;
                for (int c = 0; c < 3; ++c) {
                    // Premultiplied colour must not exceed alpha. Each channel is rounded on its
                    // own, so a float error around a half could give colour 11 over alpha 10; the
                    // cap makes it 10.
                    v |= static_cast<std::uint32_t>(std::min(toByte(p[c]), a)) << (8 * c);
                }
                line[x] = v;
            }
        }
        return out;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

bool drawBlurredBackgroundReference(QImage& dst, const QRect& area, const QImage& src,
                                    double sigma) {
    if (src.isNull() || dst.format() != QImage::Format_ARGB32_Premultiplied) {
        return false;
    }
    const QRect target = area.intersected(dst.rect());
    try {
        const QImage source = readableSource(src);
        if (source.isNull()) {
            return false;
        }
        FloatImage blurred = blurFloat(source, sigma);
        // Done before the stretch, so the bilinear read mixes opaque colours and not ones faded
        // towards the edges.
        for (std::size_t i = 0; i < blurred.px.size(); i += 4) {
            makeOpaque(blurred.px.data() + i);
        }
        const int sw = blurred.width;
        const int sh = blurred.height;
        // An empty intersection has bottom() below top(), so nothing is drawn and the call still
        // succeeds.
        for (int y = target.top(); y <= target.bottom(); ++y) {
            // Maps pixel centres to pixel centres. With sh = 2 and a destination height of 4, row
            // 1 gives 1.5·2/4 - 0.5 = 0.25, a quarter of the way from source row 0 to row 1. Row 0
            // gives -0.25, clamped to 0. Being non-negative, the value can be floored by a plain
            // cast.
            const double sy = std::clamp((y + 0.5) * sh / dst.height() - 0.5, 0.0, double(sh - 1));
            const int y0 = static_cast<int>(sy);
            const int y1 = std::min(y0 + 1, sh - 1);
            const float fy = static_cast<float>(sy - y0);
            auto* line = reinterpret_cast<std::uint32_t*>(dst.scanLine(y));
            for (int x = target.left(); x <= target.right(); ++x) {
                const double sx =
                    std::clamp((x + 0.5) * sw / dst.width() - 0.5, 0.0, double(sw - 1));
                const int x0 = static_cast<int>(sx);
                const int x1 = std::min(x0 + 1, sw - 1);
                const float fx = static_cast<float>(sx - x0);
                float s[4];
                for (int c = 0; c < 4; ++c) {
                    const float top = blurred.at(x0, y0)[c] * (1 - fx) + blurred.at(x1, y0)[c] * fx;
                    const float bottom =
                        blurred.at(x0, y1)[c] * (1 - fx) + blurred.at(x1, y1)[c] * fx;
                    s[c] = top * (1 - fy) + bottom * fy;
                }
                const std::uint32_t d = line[x];
                // Source-over for premultiplied colour: the source is added as it is and the
                // destination is scaled by what its alpha leaves, which is nothing at alpha 255.
                const float keep = 1 - s[3] / 255;
                std::uint32_t out = 0;
                for (int c = 0; c < 4; ++c) {
                    const float dc = static_cast<float>((d >> (8 * c)) & 0xff);
                    out |= static_cast<std::uint32_t>(toByte(s[c] + dc * keep)) << (8 * c);
                }
                line[x] = out;
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// An empty rectangle becomes an empty region, for which the overload below has nothing to draw.
bool drawBlurredBackground(QImage& dst, const QRect& area, const QImage& src, double sigma) {
    return drawBlurredBackground(dst, QRegion(area), src, sigma);
}

bool drawBlurredBackground(QImage& dst, const QRegion& area, const QImage& src, double sigma) {
    if (src.isNull() || dst.format() != QImage::Format_ARGB32_Premultiplied) {
        return false;
    }
    const QRegion region = area & dst.rect();
    const QRect target = region.boundingRect();
    // Nothing to draw counts as success, and leaving here saves the whole blur.
    if (target.isEmpty()) {
        return true;
    }
    QImage source;
    try {
        source = readableSource(src);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (source.isNull()) {
        return false;
    }

    // A 256×256 target just reaches the threshold. hardware_concurrency() may return 0 when the
    // count is unknown, which also selects a single thread.
    const bool split = qint64(target.width()) * target.height() >= kMinPixelsForThreads &&
                       std::thread::hardware_concurrency() >= 2;
    const int parts = split ? 2 : 1;

    // The blur keeps a pointer to `source` rather than a copy, so `source` must outlive it.
    DecimatedGaussianBlur blur;
    BlurStretchCompositor compositor;
    if (!blur.prepare(source, sanitizedSigma(sigma)) ||
        !compositor.prepare(blur, source.size(), dst.size(), target, parts)) {
        return false;
    }

    std::vector<std::vector<float>> scratch(parts);
    // Elements are char because std::vector<bool> packs its flags into shared words, and the parts
    // write theirs concurrently.
    std::vector<char> ok(parts, 0);
    // These are rows of the coarse grid, not of the destination. Every one is blurred even for a
    // small area, and each part writes only its own range.
    const int rows = blur.gridHeight();
    inParallel(parts, [&](int part) {
        ok[part] = blur.blurSourceRows(partBegin(0, rows, part, parts),
                                       partBegin(0, rows, part + 1, parts), scratch[part]);
    });
    // Checked before the destination is touched, so a part that ran out of memory leaves it
    // undrawn.
    if (std::find(ok.begin(), ok.end(), 0) != ok.end()) {
        return false;
    }

    std::uint8_t* bits = dst.bits();  // detaches once, before the threads share it
    if (!bits) {
        return false;
    }
    const qsizetype bytesPerLine = dst.bytesPerLine();
    const int top = target.top();
    const int bottom = target.bottom() + 1;
    // A region's rectangles come in bands of equal rows; going through a band row by row keeps
    // each row's cached interpolation in use for all its rectangles.
    const std::vector<QRect> rects(region.begin(), region.end());
    inParallel(parts, [&](int part) {
        const int begin = partBegin(top, bottom, part, parts);
        const int end = partBegin(top, bottom, part + 1, parts);
        for (std::size_t first = 0; first < rects.size();) {
            std::size_t last = first;
            while (last < rects.size() && rects[last].top() == rects[first].top()) {
                ++last;
            }
            // Clips the band to this part's rows. For target rows 10 to 109 in two parts, the
            // split is at 60: a band covering rows 50 to 69 is drawn up to 59 by part 0 and from
            // 60 by part 1. A band wholly outside the part gives an empty loop.
            const int rowEnd = std::min(end, rects[first].bottom() + 1);
            for (int y = std::max(begin, rects[first].top()); y < rowEnd; ++y) {
                for (std::size_t i = first; i < last; ++i) {
                    compositor.drawRows(bits, bytesPerLine, y, y + 1, rects[i].left(),
                                        rects[i].right() + 1, part);
                }
            }
            first = last;
        }
    });
    return true;
}

}  // namespace tavelo::raster
