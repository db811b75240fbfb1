#include <benchmark/benchmark.h>

#include <QImage>

#include <cmath>
#include <cstring>

#include "platform/raster/DropShadow.h"

namespace {

using tavelo::platform::raster::RoundedRectShadow;

struct Scene {
    QSize canvas;
    QSize card;
};

// A 1080p and a 5K screenshot on canvases with the editor's default margins.
const Scene kSmall{{2517, 1436}, {1920, 1080}};
const Scene kLarge{{6559, 3688}, {5120, 2880}};

QRectF cardFor(const Scene& s) {
    return {QPointF((s.canvas.width() - s.card.width()) / 2.0,
                    (s.canvas.height() - s.card.height()) / 2.0),
            QSizeF(s.card)};
}

// The card centred on the canvas, its shadow 5 px lower: the editor's defaults. With `covered`,
// the pixels the opaque card paints over afterwards (all but its rounded-off corner rows) are
// left out, as the renderer does for an opaque screenshot.
RoundedRectShadow shadowFor(const Scene& s, bool covered, double radius = 12, double sigma = 7.5) {
    const QRectF card = cardFor(s);
    RoundedRectShadow shadow{.shape = card.translated(0, 5), .radius = radius, .sigma = sigma};
    if (covered) {
        shadow.covered = QRect(QPoint(static_cast<int>(std::ceil(card.left())),
                                      static_cast<int>(std::ceil(card.top() + radius))),
                               QPoint(static_cast<int>(std::floor(card.right())) - 1,
                                      static_cast<int>(std::floor(card.bottom() - radius)) - 1));
    }
    return shadow;
}

QImage canvasFor(const Scene& s) {
    QImage image(s.canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFF336699);
    return image;
}

void runFast(benchmark::State& state, const Scene& scene, const RoundedRectShadow& shadow) {
    QImage image = canvasFor(scene);
    for (auto _ : state) {
        tavelo::platform::raster::drawRoundedRectShadow(image, image.rect(), shadow);
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
}

void BM_ShadowFast_1080p(benchmark::State& state) {
    runFast(state, kSmall, shadowFor(kSmall, true));
}
void BM_ShadowFast_5K(benchmark::State& state) {
    runFast(state, kLarge, shadowFor(kLarge, true));
}

// Compositing the flat inside too, as for a screenshot with transparent pixels.
void BM_ShadowFast_1080p_Uncovered(benchmark::State& state) {
    runFast(state, kSmall, shadowFor(kSmall, false));
}
void BM_ShadowFast_5K_Uncovered(benchmark::State& state) {
    runFast(state, kLarge, shadowFor(kLarge, false));
}

// The editor's largest radius and blur.
void BM_ShadowFast_1080p_Radius150Sigma15(benchmark::State& state) {
    runFast(state, kSmall, shadowFor(kSmall, true, 150, 15));
}
void BM_ShadowFast_5K_Radius150Sigma15(benchmark::State& state) {
    runFast(state, kLarge, shadowFor(kLarge, true, 150, 15));
}

void BM_ShadowReference_1080p(benchmark::State& state) {
    QImage image = canvasFor(kSmall);
    const RoundedRectShadow shadow = shadowFor(kSmall, false);
    for (auto _ : state) {
        tavelo::platform::raster::drawRoundedRectShadowReference(image, image.rect(), shadow);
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
BENCHMARK(BM_ShadowFast_1080p_Uncovered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShadowFast_1080p_Radius150Sigma15)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShadowReference_1080p)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemsetCanvas_5K)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShadowFast_5K)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShadowFast_5K_Uncovered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShadowFast_5K_Radius150Sigma15)->Unit(benchmark::kMicrosecond);
