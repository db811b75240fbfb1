#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdint>
#include <cstring>

#include "raster/BlurredBackground.h"
#include "raster/RegionEffects.h"

namespace {

using tavelo::raster::drawBlurredBackground;

struct Size {
    int screenshotWidth;
    int screenshotHeight;
    int canvasWidth;
    int canvasHeight;
};

// Screenshots as the app sees them and the canvases their default margins give.
constexpr Size kSizes[] = {{1920, 1080, 2517, 1436}, {5120, 2880, 6559, 3688}};

// Opaque, with hard edges and noise, like a desktop screenshot.
QImage screenshot(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    std::uint32_t state = 1;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            state = state * 1664525u + 1013904223u;
            const std::uint32_t window = ((x / 240 + y / 135) % 2) ? 0x202830u : 0xe8e8f0u;
            line[x] = 0xff000000u | (window ^ ((state >> 8) & 0x0f0f0f));
        }
    }
    return img;
}

void BM_BlurredBackground(benchmark::State& state) {
    const Size size = kSizes[state.range(0)];
    const double sigma = static_cast<double>(state.range(1)) / 10;
    const QImage src = screenshot(size.screenshotWidth, size.screenshotHeight);
    QImage canvas(size.canvasWidth, size.canvasHeight, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(0xff336699u);
    for (auto _ : state) {
        benchmark::DoNotOptimize(drawBlurredBackground(canvas, canvas.rect(), src, sigma));
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(size.screenshotWidth) + "x" +
                   std::to_string(size.screenshotHeight) + " sigma " + std::to_string(sigma));
}
// {size index, sigma·10}; sigma 15 is the default, the others show the spread across the range.
// The CPU column counts both threads, which gives a figure that holds up on a busy machine.
BENCHMARK(BM_BlurredBackground)
    ->Args({0, 150})
    ->Args({1, 150})
    ->Args({0, 0})
    ->Args({0, 25})
    ->Args({0, 50})
    ->Args({0, 400})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// A blurred or pixelated annotation mark, at the editor's deviation 12 and block 14: a box
// around a few lines of text, and a whole 1920x1080 screenshot. The reference path is shown on
// the small box only; on the screenshot it takes seconds.
using RegionEffect = QImage (*)(const QImage&, const QRect&, double);

constexpr QRect kRegions[] = {{600, 400, 400, 120}, {0, 0, 1920, 1080}};

void regionEffect(benchmark::State& state, RegionEffect effect, double amount) {
    const QImage src = screenshot(1920, 1080);
    const QRect area = kRegions[state.range(0)];
    for (auto _ : state) {
        benchmark::DoNotOptimize(effect(src, area, amount));
    }
    state.SetLabel(std::to_string(area.width()) + "x" + std::to_string(area.height()));
}

void BM_RegionBlur(benchmark::State& state) {
    regionEffect(state, &tavelo::raster::blurredRegion, 12);
}
BENCHMARK(BM_RegionBlur)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RegionBlurReference(benchmark::State& state) {
    regionEffect(state, &tavelo::raster::blurredRegionReference, 12);
}
BENCHMARK(BM_RegionBlurReference)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_RegionPixelate(benchmark::State& state) {
    regionEffect(state, &tavelo::raster::pixelatedRegion, 14);
}
BENCHMARK(BM_RegionPixelate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RegionPixelateReference(benchmark::State& state) {
    regionEffect(state, &tavelo::raster::pixelatedRegionReference, 14);
}
BENCHMARK(BM_RegionPixelateReference)->Arg(0)->Unit(benchmark::kMillisecond);

// The yardstick: clearing the same canvas.
void BM_MemsetCanvas(benchmark::State& state) {
    const Size size = kSizes[state.range(0)];
    QImage canvas(size.canvasWidth, size.canvasHeight, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(0);  // fault the pages in outside the timing
    for (auto _ : state) {
        std::memset(canvas.bits(), state.iterations() & 0xff, canvas.sizeInBytes());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemsetCanvas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
