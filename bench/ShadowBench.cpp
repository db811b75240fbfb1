// The card's drop shadow against a memset of the same canvas, in one run so the ratio holds.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QRegion>

#include <cmath>
#include <cstring>

#include "raster/DropShadow.h"

namespace {

using tavelo::raster::RoundedRectShadow;

struct Scene {
    QSize canvas;
    QSize card;
};

// A 1080p and a 5K screenshot on canvases with the editor's default margins.
const Scene kSmall{{2517, 1436}, {1920, 1080}};
const Scene kLarge{{6559, 3688}, {5120, 2880}};

QRect cardFor(const Scene& s) {
    return {
        QPoint((s.canvas.width() - s.card.width()) / 2, (s.canvas.height() - s.card.height()) / 2),
        s.card};
}

// The editor's defaults: the card's shadow 5 px lower.
RoundedRectShadow shadowFor(const Scene& s, double radius = 12, double sigma = 7.5) {
    return {.shape = QRectF(cardFor(s)).translated(0, 5), .radius = radius, .sigma = sigma};
}

// What the opaque card paints over afterwards: all of it but the corner squares.
QRegion cardInside(const Scene& s, double radius) {
    const QRect card = cardFor(s);
    const int r = static_cast<int>(std::ceil(radius));
    return QRegion(card.adjusted(0, r, 0, -r)) | QRegion(card.adjusted(r, 0, -r, 0));
}

QImage canvasFor(const Scene& s) {
    QImage image(s.canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFF336699);
    return image;
}

// As the renderer calls it: once per rectangle of the canvas outside the card's inside.
void runAroundCard(benchmark::State& state, const Scene& scene, double radius = 12,
                   double sigma = 7.5) {
    QImage image = canvasFor(scene);
    const RoundedRectShadow shadow = shadowFor(scene, radius, sigma);
    const QRegion visible = QRegion(image.rect()) - cardInside(scene, radius);
    for (auto _ : state) {
        for (const QRect& r : visible) {
            tavelo::raster::drawRoundedRectShadow(image, r, shadow);
        }
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
}

// One call over the whole canvas, leaving out `covered`.
void runOnce(benchmark::State& state, const Scene& scene, const QRegion& covered) {
    QImage image = canvasFor(scene);
    RoundedRectShadow shadow = shadowFor(scene);
    shadow.covered = covered;
    for (auto _ : state) {
        tavelo::raster::drawRoundedRectShadow(image, image.rect(), shadow);
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
}

void BM_ShadowFast_1080p(benchmark::State& state) {
    runAroundCard(state, kSmall);
}
void BM_ShadowFast_5K(benchmark::State& state) {
    runAroundCard(state, kLarge);
}

// The editor's largest radius and blur.
void BM_ShadowFast_1080p_Radius150Sigma15(benchmark::State& state) {
    runAroundCard(state, kSmall, 150, 15);
}
void BM_ShadowFast_5K_Radius150Sigma15(benchmark::State& state) {
    runAroundCard(state, kLarge, 150, 15);
}

// A single call that leaves out the card's inside itself.
void BM_ShadowFast_1080p_OneCall(benchmark::State& state) {
    runOnce(state, kSmall, cardInside(kSmall, 12));
}
void BM_ShadowFast_5K_OneCall(benchmark::State& state) {
    runOnce(state, kLarge, cardInside(kLarge, 12));
}

// The flat inside composited too, as under a screenshot with transparent pixels.
void BM_ShadowFast_1080p_Whole(benchmark::State& state) {
    runOnce(state, kSmall, QRegion());
}
void BM_ShadowFast_5K_Whole(benchmark::State& state) {
    runOnce(state, kLarge, QRegion());
}

void BM_ShadowReference_1080p_Whole(benchmark::State& state) {
    QImage image = canvasFor(kSmall);
    const RoundedRectShadow shadow = shadowFor(kSmall);
    for (auto _ : state) {
        tavelo::raster::drawRoundedRectShadowReference(image, image.rect(), shadow);
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
}

// The yardstick: clearing the whole canvas once.
void runMemset(benchmark::State& state, const Scene& scene) {
    QImage image = canvasFor(scene);
    for (auto _ : state) {
        std::memset(image.bits(), 0, image.sizeInBytes());
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
}

void BM_MemsetCanvas_1080p(benchmark::State& state) {
    runMemset(state, kSmall);
}
void BM_MemsetCanvas_5K(benchmark::State& state) {
    runMemset(state, kLarge);
}

}  // namespace

BENCHMARK(BM_MemsetCanvas_1080p)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShadowFast_1080p)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShadowFast_1080p_OneCall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShadowFast_1080p_Whole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShadowFast_1080p_Radius150Sigma15)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShadowReference_1080p_Whole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemsetCanvas_5K)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShadowFast_5K)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShadowFast_5K_OneCall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShadowFast_5K_Whole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShadowFast_5K_Radius150Sigma15)->Unit(benchmark::kMicrosecond);
