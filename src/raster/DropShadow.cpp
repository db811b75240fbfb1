#include "raster/DropShadow.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "raster/SimdSupport.h"

namespace tavelo::raster {

namespace {

bool isUsable(const QImage& dst, const RoundedRectShadow& s) {
    if (dst.isNull() || dst.format() != QImage::Format_ARGB32_Premultiplied) {
        return false;
    }
    const QRectF& r = s.shape;
    for (const double v : {r.left(), r.top(), r.right(), r.bottom()}) {
        if (!std::isfinite(v) || std::abs(v) > kMaxShadowCoordinate) {
            return false;
        }
    }
    return std::isfinite(s.radius) && std::isfinite(s.sigma) && s.sigma <= kMaxShadowSigma &&
           std::isfinite(s.color.r) && std::isfinite(s.color.g) && std::isfinite(s.color.b) &&
           std::isfinite(s.color.a);
}

double clampedRadius(const QRectF& shape, double radius) {
    return std::clamp(radius, 0.0, std::min(shape.width(), shape.height()) / 2);
}

int kernelRadius(double sigma) {
    return sigma > 0 ? static_cast<int>(std::ceil(3 * sigma)) : 0;
}

// Normalised weights for offsets -K…K, so that blurring a constant leaves it unchanged.
std::vector<double> gaussianWeights(double sigma) {
    const int k = kernelRadius(sigma);
    std::vector<double> w(2 * k + 1);
    if (k == 0) {
        w[0] = 1;
        return w;
    }
    double sum = 0;
    for (int i = -k; i <= k; ++i) {
        w[i + k] = std::exp(-(i * i) / (2 * sigma * sigma));
        sum += w[i + k];
    }
    for (double& v : w) {
        v /= sum;
    }
    return w;
}

// The shape's coverage over `region` (dst pixels) as QPainter rasterises it, one byte per pixel.
// The path stays in dst coordinates and the painter does the shift: flattening a path that was
// itself moved can differ by several percent of a pixel on small arcs (the split decisions tip
// on rounding), and the fast path's corner tiles must get exactly these values.
QImage coverageMask(const QRect& region, const QRectF& shape, double radius) {
    QImage mask(region.size(), QImage::Format_Alpha8);
    if (mask.isNull()) {
        return mask;
    }
    mask.fill(0);
    QPainterPath path;
    if (radius > 0) {
        path.addRoundedRect(shape, radius, radius);
    } else {
        path.addRect(shape);
    }
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-region.x(), -region.y());
    painter.fillPath(path, Qt::black);
    return mask;
}

// Straight colour scaled to 0…255; the alpha channel's "colour" is 1.
std::array<double, 4> sourceChannels(const Rgba& c) {
    const auto unit = [](float v) { return std::clamp(static_cast<double>(v), 0.0, 1.0); };
    // Memory order of an ARGB32 pixel on a little-endian machine is B, G, R, A; index by shift/8.
    return {255 * unit(c.b), 255 * unit(c.g), 255 * unit(c.r), 255.0};
}

// ---- fast path -------------------------------------------------------------------------------

// Exact overlap of the pixel column [c, c + 1) with the interval [lo, hi].
inline double cellCoverage(int c, double lo, double hi) {
    return std::max(0.0, std::min(c + 1.0, hi) - std::max(static_cast<double>(c), lo));
}

// The blurred 1-D coverage of [lo, hi] for pixels first…first+count-1. Pixels whose whole window
// lies on fully covered cells get exactly 1, so the deep inside composites the colour unchanged.
// Only the two cells the ends fall in are partly covered, so each pixel costs a running sum
// lookup for the full cells plus those two terms.
std::vector<float> blurredProfile(double lo, double hi, int first, int count,
                                  const std::vector<double>& w) {
    const int k = static_cast<int>(w.size() / 2);
    const int fullBegin = static_cast<int>(std::ceil(lo));
    const int fullEnd = static_cast<int>(std::floor(hi));  // cells [begin, end) are fully covered
    const int leftCell = static_cast<int>(std::floor(lo));
    const int rightCell = static_cast<int>(std::ceil(hi)) - 1;
    const bool hasLeft = leftCell < fullBegin;
    const bool hasRight = rightCell >= fullEnd && (rightCell != leftCell || !hasLeft);
    std::vector<double> before(w.size() + 1, 0.0);  // before[i] = w[0] + … + w[i - 1]
    for (size_t i = 0; i < w.size(); ++i) {
        before[i + 1] = before[i] + w[i];
    }
    std::vector<float> profile(count);
    for (int i = 0; i < count; ++i) {
        const int x = first + i;
        if (x - k >= fullBegin && x + k < fullEnd) {
            profile[i] = 1;
            continue;
        }
        double sum = 0;
        const int from = std::max(x - k, fullBegin);
        const int to = std::min(x + k, fullEnd - 1);
        if (from <= to) {  // cell c has weight w[x - c + k]
            sum += before[x - from + k + 1] - before[x - to + k];
        }
        if (hasLeft && std::abs(x - leftCell) <= k) {
            sum += w[x - leftCell + k] * cellCoverage(leftCell, lo, hi);
        }
        if (hasRight && std::abs(x - rightCell) <= k) {
            sum += w[x - rightCell + k] * cellCoverage(rightCell, lo, hi);
        }
        profile[i] = static_cast<float>(sum);
    }
    return profile;
}

// dst[i] += k * src[i] for i < n.
inline void addScaled(float* __restrict dst, const float* __restrict src, float k, int n) {
    int i = 0;
#ifdef TAVELO_RASTER_SSE2
    const __m128 kk = _mm_set1_ps(k);
    for (; i + 4 <= n; i += 4) {
        _mm_storeu_ps(dst + i,
                      _mm_add_ps(_mm_loadu_ps(dst + i), _mm_mul_ps(kk, _mm_loadu_ps(src + i))));
    }
#endif
    for (; i < n; ++i) {
        dst[i] += k * src[i];
    }
}

// Blurred difference between the rounded shape's coverage and the plain rectangle's, over one
// corner. Added to the product of the profiles it gives the blurred rounded rectangle.
struct CornerPatch {
    QRect rect;  // dst pixels
    bool left = false;
    int stride = 0;
    std::vector<float> values;  // rect.height() rows of `stride` floats

    const float* row(int y) const { return values.data() + (y - rect.top()) * stride; }
};

// The four corners' cells rasterised in one go, stacked as tiles in a single mask: one painter
// instead of four, which is most of what small corners cost.
struct CornerMasks {
    QImage image;
    std::array<int, 4> firstRow{};  // of each corner's tile

    const uchar* row(int corner, int j) const { return image.constScanLine(firstRow[corner] + j); }
};

bool rasteriseCorners(const std::array<QRect, 4>& cells, const QRectF& shape, double radius,
                      CornerMasks& masks) {
    int width = 1;
    int height = 0;
    for (int i = 0; i < 4; ++i) {
        masks.firstRow[i] = height;
        width = std::max(width, cells[i].width());
        height += std::max(0, cells[i].height());
    }
    masks.image = QImage(width, std::max(height, 1), QImage::Format_Alpha8);
    if (masks.image.isNull()) {
        return false;
    }
    masks.image.fill(0);
    QPainterPath path;
    path.addRoundedRect(shape, radius, radius);
    QPainter painter(&masks.image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 4; ++i) {
        if (cells[i].isEmpty()) {
            continue;
        }
        // Only the painter's translation moves the path, as in coverageMask(), so a tile holds
        // the very values the reference's mask has there; the clip keeps it to its own corner.
        const QRect tile(0, masks.firstRow[i], cells[i].width(), cells[i].height());
        painter.resetTransform();  // the clip is taken in the current coordinates
        painter.setClipRect(tile);
        painter.setTransform(
            QTransform::fromTranslate(tile.left() - cells[i].left(), tile.top() - cells[i].top()));
        painter.fillPath(path, Qt::black);
    }
    return true;
}

// `cells` are the corner's pixels (dst coordinates) that can reach `clip` through the kernel,
// rasterised as tile `corner` of `masks`. Corners 0 and 2 are the left ones.
void buildCornerPatch(const QRect& cells, const CornerMasks& masks, int corner, const QRect& clip,
                      const QRectF& shape, const std::vector<float>& w,
                      std::vector<CornerPatch>& patches) {
    const int k = static_cast<int>(w.size() / 2);
    const QRect target = cells.adjusted(-k, -k, k, k) & clip;
    if (cells.isEmpty() || target.isEmpty()) {
        return;
    }
    const int cw = cells.width();
    const int ch = cells.height();
    std::vector<double> colCov(cw);
    for (int i = 0; i < cw; ++i) {
        colCov[i] = cellCoverage(cells.left() + i, shape.left(), shape.right());
    }

    // Separable blur of the small difference image, scattering each non-zero input over the
    // outputs it reaches; most of a large corner's inside is zero and costs nothing. Each
    // intermediate row remembers the columns it reaches, which the second pass sticks to.
    const int stride = (target.width() + 3) & ~3;
    std::vector<float> horiz(static_cast<size_t>(ch) * stride, 0.0f);
    std::vector<std::pair<int, int>> reached(ch, {stride, 0});  // [first, end) per row
    bool any = false;
    for (int j = 0; j < ch; ++j) {
        const double rowCov = cellCoverage(cells.top() + j, shape.top(), shape.bottom());
        const uchar* m = masks.row(corner, j);
        float* out = horiz.data() + j * stride;
        for (int i = 0; i < cw; ++i) {
            const float d = static_cast<float>(m[i] / 255.0 - colCov[i] * rowCov);
            if (d == 0) {
                continue;
            }
            any = true;
            const int x = cells.left() + i;
            const int from = std::max(x - k, target.left()) - target.left();
            const int to = std::min(x + k, target.right()) + 1 - target.left();
            addScaled(out + from, w.data() + (from + target.left() - x + k), d, to - from);
            reached[j] = {std::min(reached[j].first, from), std::max(reached[j].second, to)};
        }
    }
    if (!any) {
        return;
    }
    CornerPatch patch;
    patch.rect = target;
    patch.left = corner % 2 == 0;
    patch.stride = stride;
    patch.values.assign(static_cast<size_t>(target.height()) * stride, 0.0f);
    for (int j = 0; j < ch; ++j) {
        const auto [first, end] = reached[j];
        if (first >= end) {
            continue;
        }
        const int y = cells.top() + j;
        const float* src = horiz.data() + j * stride + first;
        const int from = std::max(y - k, target.top());
        const int to = std::min(y + k, target.bottom());
        for (int u = from; u <= to; ++u) {
            addScaled(patch.values.data() + (u - target.top()) * stride + first, src, w[u - y + k],
                      end - first);
        }
    }
    patches.push_back(std::move(patch));
}

// Source-over of the colour at opacity alpha/256 in 8.8 fixed point, per channel
//   out = (d * (256 - alpha) + s * alpha + 128) >> 8,
// with s the straight colour in whole steps (255 for the alpha channel). Every term stays below
// 2^16, so two channels share a 32-bit word (scalar) or each has a 16-bit lane (SSE2). At
// alpha 128 it is exactly the rounded-up average of d and s.
struct ShadowColour {
    std::uint32_t rb = 0;  // s_r << 16 | s_b
    std::uint32_t ag = 0;  // s_a << 16 | s_g
    std::uint32_t argb = 0;

    explicit ShadowColour(const Rgba& c) {
        const std::array<double, 4> s = sourceChannels(c);
        const auto step = [&](int i) { return static_cast<std::uint32_t>(s[i] + 0.5); };
        rb = step(2) << 16 | step(0);
        ag = step(3) << 16 | step(1);
        argb = step(3) << 24 | step(2) << 16 | step(1) << 8 | step(0);
    }
};

inline std::uint32_t blendPixel(std::uint32_t d, std::uint32_t alpha, const ShadowColour& s) {
    const std::uint32_t f = 256 - alpha;
    const std::uint32_t half = 0x00800080u;
    const std::uint32_t rb = (((d & 0x00FF00FFu) * f + s.rb * alpha + half) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag =
        ((((d >> 8) & 0x00FF00FFu) * f + s.ag * alpha + half) >> 8) & 0x00FF00FFu;
    return rb | (ag << 8);
}

void blendConstant(std::uint32_t* p, int n, int alpha, const ShadowColour& s) {
    if (alpha <= 0 || n <= 0) {
        return;
    }
    if (alpha >= 256) {
        std::fill(p, p + n, s.argb);
        return;
    }
    int i = 0;
#ifdef TAVELO_RASTER_SSE2
    if (alpha == 128) {
        // The default 50 % shadow over its flat inside: one instruction per four pixels.
        const __m128i colour = _mm_set1_epi32(static_cast<int>(s.argb));
        for (; i + 4 <= n; i += 4) {
            auto* q = reinterpret_cast<__m128i*>(p + i);
            _mm_storeu_si128(q, _mm_avg_epu8(_mm_loadu_si128(q), colour));
        }
    } else {
        const __m128i f = _mm_set1_epi16(static_cast<short>(256 - alpha));
        const __m128i half = _mm_set1_epi16(128);
        const __m128i rbAdd = _mm_add_epi16(_mm_set1_epi32(static_cast<int>(s.rb * alpha)), half);
        const __m128i agAdd = _mm_add_epi16(_mm_set1_epi32(static_cast<int>(s.ag * alpha)), half);
        const __m128i lowBytes = _mm_set1_epi16(0x00FF);
        for (; i + 4 <= n; i += 4) {
            auto* q = reinterpret_cast<__m128i*>(p + i);
            const __m128i d = _mm_loadu_si128(q);
            __m128i rb = _mm_and_si128(d, lowBytes);
            __m128i ag = _mm_srli_epi16(d, 8);
            rb = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(rb, f), rbAdd), 8);
            ag = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(ag, f), agAdd), 8);
            _mm_storeu_si128(q, _mm_or_si128(rb, _mm_slli_epi16(ag, 8)));
        }
    }
#endif
    for (; i < n; ++i) {
        p[i] = blendPixel(p[i], alpha, s);
    }
}

// As above with an opacity per pixel.
void blendVarying(std::uint32_t* p, const std::uint16_t* alpha, int n, const ShadowColour& s) {
    if (n <= 0) {
        return;
    }
    int i = 0;
#ifdef TAVELO_RASTER_SSE2
    const __m128i full = _mm_set1_epi16(256);
    const __m128i half = _mm_set1_epi16(128);
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    const __m128i rbColour = _mm_set1_epi32(static_cast<int>(s.rb));
    const __m128i agColour = _mm_set1_epi32(static_cast<int>(s.ag));
    for (; i + 4 <= n; i += 4) {
        const __m128i a4 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(alpha + i));
        const __m128i a = _mm_unpacklo_epi16(a4, a4);  // each pixel's opacity in both lanes
        const __m128i f = _mm_sub_epi16(full, a);
        auto* q = reinterpret_cast<__m128i*>(p + i);
        const __m128i d = _mm_loadu_si128(q);
        __m128i rb = _mm_and_si128(d, lowBytes);
        __m128i ag = _mm_srli_epi16(d, 8);
        rb = _mm_add_epi16(_mm_mullo_epi16(rb, f), _mm_mullo_epi16(rbColour, a));
        ag = _mm_add_epi16(_mm_mullo_epi16(ag, f), _mm_mullo_epi16(agColour, a));
        rb = _mm_srli_epi16(_mm_add_epi16(rb, half), 8);
        ag = _mm_srli_epi16(_mm_add_epi16(ag, half), 8);
        _mm_storeu_si128(q, _mm_or_si128(rb, _mm_slli_epi16(ag, 8)));
    }
#endif
    for (; i < n; ++i) {
        p[i] = blendPixel(p[i], alpha[i], s);
    }
}

// dst[i] = k * src[i] for i < n.
inline void scaled(float* __restrict dst, const float* __restrict src, float k, int n) {
    int i = 0;
#ifdef TAVELO_RASTER_SSE2
    const __m128 kk = _mm_set1_ps(k);
    for (; i + 4 <= n; i += 4) {
        _mm_storeu_ps(dst + i, _mm_mul_ps(kk, _mm_loadu_ps(src + i)));
    }
#endif
    for (; i < n; ++i) {
        dst[i] = k * src[i];
    }
}

inline std::uint16_t toAlpha(float coverage, float scale) {
    const int a = static_cast<int>(coverage * scale + 0.5f);
    return static_cast<std::uint16_t>(std::clamp(a, 0, 256));
}

// alpha[i] = toAlpha(coverage[i], scale) for i < n.
inline void quantise(std::uint16_t* alpha, const float* coverage, float scale, int n) {
    int i = 0;
#ifdef TAVELO_RASTER_SSE2
    const __m128 kk = _mm_set1_ps(scale);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(256);
    for (; i + 8 <= n; i += 8) {
        const __m128i lo =
            _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(coverage + i), kk), half));
        const __m128i hi =
            _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(coverage + i + 4), kk), half));
        const __m128i a = _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(lo, hi), zero), full);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(alpha + i), a);
    }
#endif
    for (; i < n; ++i) {
        alpha[i] = toAlpha(coverage[i], scale);
    }
}

// ---- reference path --------------------------------------------------------------------------

void compositeReference(QImage& dst, const QRect& out, const std::vector<float>& blurred,
                        const Rgba& color, const QRegion& covered) {
    const std::array<double, 4> s = sourceChannels(color);
    const double alpha = std::clamp(static_cast<double>(color.a), 0.0, 1.0);
    for (int y = out.top(); y <= out.bottom(); ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(dst.scanLine(y));
        for (int x = out.left(); x <= out.right(); ++x) {
            if (covered.contains(QPoint(x, y))) {
                continue;
            }
            const double a =
                alpha * blurred[static_cast<size_t>(y - out.top()) * out.width() + x - out.left()];
            std::uint32_t result = 0;
            for (int c = 0; c < 4; ++c) {
                const double d = (line[x] >> (8 * c)) & 0xFF;
                const double v = std::floor(s[c] * a + d * (1 - a) + 0.5);
                result |= static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0)) << (8 * c);
            }
            line[x] = result;
        }
    }
}

// What both paths work out before drawing: the clamped radius, the kernel, and `out`, the
// pixels of the area the shadow can reach.
struct ShadowFootprint {
    QRectF shape;
    QRect clip;
    double radius = 0;
    std::vector<double> w;
    int k = 0;
    QRect bounds;
    QRect out;
};

ShadowFootprint footprintOf(const QImage& dst, const QRect& area, const RoundedRectShadow& shadow) {
    ShadowFootprint f;
    f.shape = shadow.shape;
    f.clip = area & dst.rect();
    if (f.shape.isEmpty() || f.clip.isEmpty()) {
        return f;  // `out` stays empty
    }
    f.radius = clampedRadius(f.shape, shadow.radius);
    f.w = gaussianWeights(shadow.sigma);
    f.k = kernelRadius(shadow.sigma);
    f.bounds = f.shape.toAlignedRect();
    f.out = f.bounds.adjusted(-f.k, -f.k, f.k, f.k) & f.clip;
    return f;
}

}  // namespace

bool drawRoundedRectShadow(QImage& dst, const QRect& area, const RoundedRectShadow& shadow) {
    if (!isUsable(dst, shadow)) {
        return false;
    }
    const ShadowFootprint f = footprintOf(dst, area, shadow);
    const QRectF& shape = f.shape;
    const QRect& clip = f.clip;
    const double radius = f.radius;
    const std::vector<double>& w = f.w;
    const int k = f.k;
    const QRect& out = f.out;
    if (out.isEmpty()) {
        return true;
    }

    const std::vector<float> px =
        blurredProfile(shape.left(), shape.right(), out.left(), out.width(), w);
    const std::vector<float> py =
        blurredProfile(shape.top(), shape.bottom(), out.top(), out.height(), w);

    // Corner cells: the columns and rows that meet a corner's r × r square, split so no pixel
    // belongs to two corners even when the arcs meet.
    std::vector<CornerPatch> patches;
    if (radius > 0) {
        const std::vector<float> wf(w.begin(), w.end());
        const int leftBegin = static_cast<int>(std::floor(shape.left()));
        const int leftEnd = static_cast<int>(std::ceil(shape.left() + radius));
        const int rightBegin =
            std::max(leftEnd, static_cast<int>(std::floor(shape.right() - radius)));
        const int rightEnd = static_cast<int>(std::ceil(shape.right()));
        const int topBegin = static_cast<int>(std::floor(shape.top()));
        const int topEnd = static_cast<int>(std::ceil(shape.top() + radius));
        const int bottomBegin =
            std::max(topEnd, static_cast<int>(std::floor(shape.bottom() - radius)));
        const int bottomEnd = static_cast<int>(std::ceil(shape.bottom()));
        const QRect reach = clip.adjusted(-k, -k, k, k);
        const auto cells = [&](int x0, int x1, int y0, int y1) {
            // QRect's & would flip a reversed rectangle instead of treating it as empty.
            if (x1 <= x0 || y1 <= y0) {
                return QRect();
            }
            return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)) & reach;
        };
        const std::array<QRect, 4> corners = {cells(leftBegin, leftEnd, topBegin, topEnd),
                                              cells(rightBegin, rightEnd, topBegin, topEnd),
                                              cells(leftBegin, leftEnd, bottomBegin, bottomEnd),
                                              cells(rightBegin, rightEnd, bottomBegin, bottomEnd)};
        CornerMasks masks;
        if (!rasteriseCorners(corners, shape, radius, masks)) {
            return false;
        }
        for (int i = 0; i < 4; ++i) {
            buildCornerPatch(corners[i], masks, i, clip, shape, wf, patches);
        }
    }

    // Columns where the horizontal profile is flat at 1; along a row they share one opacity.
    int flatBegin = out.right() + 1;
    int flatEnd = out.right() + 1;
    for (int i = 0; i < out.width(); ++i) {
        if (px[i] == 1.0f) {
            flatBegin = out.left() + i;
            break;
        }
    }
    for (int i = flatBegin - out.left(); i < out.width() && px[i] == 1.0f; ++i) {
        flatEnd = out.left() + i + 1;
    }

    const ShadowColour colour(shadow.color);
    const float scale = 256 * std::clamp(shadow.color.a, 0.0f, 1.0f);
    // Opacity along rows whose vertical profile is 1 and that meet no corner: most of the rows.
    std::vector<std::uint16_t> columnAlpha(out.width());
    for (int i = 0; i < out.width(); ++i) {
        columnAlpha[i] = toAlpha(px[i], scale);
    }
    std::vector<std::uint16_t> rowAlpha(out.width());
    std::vector<float> rowCoverage(out.width());
    uchar* const bits = dst.bits();  // detaches a shared image, which can fail
    if (bits == nullptr) {
        return false;
    }
    const qsizetype stride = dst.bytesPerLine();
    const QRegion covered = shadow.covered & out;

    // Composites rows yFrom…yTo over columns [xFrom, xTo).
    const auto compositeRows = [&](int yFrom, int yTo, int xFrom, int xTo) {
        if (yFrom > yTo || xFrom >= xTo) {
            return;
        }
        // The short runs at the sides are a few cache lines a row apart, which the hardware does
        // not fetch ahead; ask for them some rows early. Longer runs stream well on their own.
        constexpr int kPrefetchRows = 8;
        constexpr int kMaxSide = 256;
        const int sideLeftEnd = std::min({xTo, flatBegin, xFrom + kMaxSide});
        const int sideRightBegin = std::max({xFrom, flatEnd, xTo - kMaxSide});
        const auto prefetchSides = [&](int y) {
#ifdef TAVELO_RASTER_SSE2
            const uchar* line = bits + y * stride;
            for (int x = xFrom; x < sideLeftEnd; x += 16) {
                _mm_prefetch(reinterpret_cast<const char*>(line + 4 * x), _MM_HINT_T0);
            }
            for (int x = sideRightBegin; x < xTo; x += 16) {
                _mm_prefetch(reinterpret_cast<const char*>(line + 4 * x), _MM_HINT_T0);
            }
#else
            (void)y;
#endif
        };
        for (int y = yFrom; y < std::min(yFrom + kPrefetchRows, yTo + 1); ++y) {
            prefetchSides(y);
        }

        for (int y = yFrom; y <= yTo; ++y) {
            if (y + kPrefetchRows <= yTo) {
                prefetchSides(y + kPrefetchRows);
            }
            const float vertical = py[y - out.top()];
            std::array<const CornerPatch*, 4> rowPatches{};
            int patchCount = 0;
            int leftEnd = flatBegin;
            int rightBegin = flatEnd;
            for (const CornerPatch& p : patches) {
                if (y >= p.rect.top() && y <= p.rect.bottom()) {
                    rowPatches[patchCount++] = &p;
                    if (p.left) {
                        leftEnd = std::max(leftEnd, p.rect.right() + 1);
                    } else {
                        rightBegin = std::min(rightBegin, p.rect.left());
                    }
                }
            }
            if (leftEnd >= rightBegin) {
                leftEnd = rightBegin = out.right() + 1;
            }
            // This row's runs within [xFrom, xTo): varying, flat, varying.
            const int a0 = xFrom;
            const int a1 = std::max(a0, std::min(xTo, leftEnd));
            const int b0 = std::min(xTo, std::max(xFrom, rightBegin));
            const int b1 = xTo;
            const int flat0 = a1;
            const int flat1 = std::max(a1, b0);

            // Off the flat run: the product of the profiles plus the corners' corrections.
            const std::uint16_t* alpha = columnAlpha.data();  // index 0 is column out.left()
            if (vertical != 1.0f || patchCount > 0) {
                const auto product = [&](int from, int to) {
                    const int i = from - out.left();
                    scaled(rowCoverage.data() + i, px.data() + i, vertical, to - from);
                };
                product(a0, a1);
                product(b0, b1);
                for (int i = 0; i < patchCount; ++i) {
                    const CornerPatch& p = *rowPatches[i];
                    const int from = std::max(p.rect.left(), xFrom);
                    const int to = std::min(p.rect.right() + 1, xTo);
                    if (from < to) {
                        addScaled(rowCoverage.data() + (from - out.left()),
                                  p.row(y) + (from - p.rect.left()), 1.0f, to - from);
                    }
                }
                const auto quantised = [&](int from, int to) {
                    const int i = from - out.left();
                    quantise(rowAlpha.data() + i, rowCoverage.data() + i, scale, to - from);
                };
                quantised(a0, a1);
                quantised(b0, b1);
                alpha = rowAlpha.data();
            }

            auto* line = reinterpret_cast<std::uint32_t*>(bits + y * stride);
            blendVarying(line + a0, alpha + (a0 - out.left()), a1 - a0, colour);
            blendConstant(line + flat0, flat1 - flat0, toAlpha(vertical, scale), colour);
            blendVarying(line + b0, alpha + (b0 - out.left()), b1 - b0, colour);
        }
    };

    // Around `covered`: rows it misses whole, the rows of each of its bands as the strips between
    // its rectangles, each strip top to bottom, which keeps the memory access a steady stride.
    const int end = out.right() + 1;
    int y = out.top();
    for (auto r = covered.begin(); r != covered.end();) {
        const int top = r->top();
        const int bottom = r->bottom();
        compositeRows(y, top - 1, out.left(), end);
        int x = out.left();
        for (; r != covered.end() && r->top() == top && r->bottom() == bottom; ++r) {
            compositeRows(top, bottom, x, r->left());
            x = r->right() + 1;
        }
        compositeRows(top, bottom, x, end);
        y = bottom + 1;
    }
    compositeRows(y, out.bottom(), out.left(), end);
    return true;
}

bool drawRoundedRectShadowReference(QImage& dst, const QRect& area,
                                    const RoundedRectShadow& shadow) {
    if (!isUsable(dst, shadow)) {
        return false;
    }
    const ShadowFootprint f = footprintOf(dst, area, shadow);
    const QRectF& shape = f.shape;
    const QRect& clip = f.clip;
    const double radius = f.radius;
    const std::vector<double>& w = f.w;
    const int k = f.k;
    const QRect& bounds = f.bounds;
    const QRect& out = f.out;
    // Coverage beyond this cannot reach `out` through the kernel.
    const QRect maskRect = bounds & clip.adjusted(-k, -k, k, k);
    if (out.isEmpty() || maskRect.isEmpty()) {
        return true;
    }
    const QImage mask = coverageMask(maskRect, shape, radius);
    if (mask.isNull()) {
        return false;
    }

    std::vector<double> horiz(static_cast<size_t>(maskRect.height()) * out.width());
    for (int y = maskRect.top(); y <= maskRect.bottom(); ++y) {
        const uchar* m = mask.constScanLine(y - maskRect.top());
        for (int x = out.left(); x <= out.right(); ++x) {
            double sum = 0;
            for (int i = -k; i <= k; ++i) {
                const int sx = x - i;
                if (sx >= maskRect.left() && sx <= maskRect.right()) {
                    sum += w[i + k] * (m[sx - maskRect.left()] / 255.0);
                }
            }
            horiz[static_cast<size_t>(y - maskRect.top()) * out.width() + x - out.left()] = sum;
        }
    }
    // Stored as float: a sum of weights a hair off 1 must not tip a half-way pixel the other way.
    std::vector<float> blurred(static_cast<size_t>(out.height()) * out.width());
    for (int y = out.top(); y <= out.bottom(); ++y) {
        for (int x = out.left(); x <= out.right(); ++x) {
            double sum = 0;
            for (int i = -k; i <= k; ++i) {
                const int sy = y - i;
                if (sy >= maskRect.top() && sy <= maskRect.bottom()) {
                    sum += w[i + k] * horiz[static_cast<size_t>(sy - maskRect.top()) * out.width() +
                                            x - out.left()];
                }
            }
            blurred[static_cast<size_t>(y - out.top()) * out.width() + x - out.left()] =
                static_cast<float>(sum);
        }
    }
    if (dst.bits() == nullptr) {  // detaching a shared image can fail
        return false;
    }
    compositeReference(dst, out, blurred, shadow.color, shadow.covered);
    return true;
}

}  // namespace tavelo::raster
