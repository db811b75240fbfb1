#include <cstdint>
#include <cstring>

#include <QImage>

#include <benchmark/benchmark.h>

#include "raster/LinearGradient.h"
#include "raster/MeshGradient.h"
#include "raster/Noise.h"

// The gradient fills set against a plain memset of the same canvas: the memset is the floor any
// full-canvas fill is judged against.

namespace {

using namespace tavelo::raster;

QImage canvas(const benchmark::State& state) {
    QImage image(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    return image;
}

void setThroughput(benchmark::State& state, const QImage& image) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * image.sizeInBytes());
    state.counters["Mpx"] = image.width() * image.height() / 1e6;
}

void BM_Memset(benchmark::State& state) {
    QImage image = canvas(state);
    for (auto _ : state) {
        std::memset(image.bits(), 0x7f, image.sizeInBytes());
        benchmark::ClobberMemory();
    }
    setThroughput(state, image);
}

void BM_LinearGradient(benchmark::State& state) {
    QImage image = canvas(state);
    const LinearGradient gradient{
        {0.95f, 0.45f, 0.2f, 1}, {0.2f, 0.3f, 0.9f, 0.8f}, static_cast<double>(state.range(2))};
    for (auto _ : state) {
        fillLinearGradient(image, image.rect(), gradient);
        benchmark::ClobberMemory();
    }
    setThroughput(state, image);
}

// As every render fills them: rounded with the dither thresholds.
void BM_LinearGradientDithered(benchmark::State& state) {
    QImage image = canvas(state);
    const LinearGradient gradient{{0.95f, 0.45f, 0.2f, 1},
                                  {0.2f, 0.3f, 0.9f, 0.8f},
                                  static_cast<double>(state.range(2)),
                                  true};
    for (auto _ : state) {
        fillLinearGradient(image, image.rect(), gradient);
        benchmark::ClobberMemory();
    }
    setThroughput(state, image);
}

void BM_MeshGradient(benchmark::State& state) {
    QImage image = canvas(state);
    MeshGradient mesh{{{{1, 0.3f, 0.3f, 1},
                        {1, 0.7f, 0.2f, 1},
                        {1, 0.9f, 0.3f, 1},
                        {0.8f, 0.2f, 0.6f, 1},
                        {0.5f, 0.4f, 0.9f, 0.9f},
                        {0.3f, 0.8f, 0.6f, 1},
                        {0.2f, 0.2f, 0.7f, 1},
                        {0.1f, 0.6f, 0.9f, 1},
                        {0.2f, 0.9f, 0.5f, 1}}}};
    mesh.dithered = state.range(2) != 0;
    for (auto _ : state) {
        fillMeshGradient(image, image.rect(), mesh);
        benchmark::ClobberMemory();
    }
    setThroughput(state, image);
}

void canvasSizes(benchmark::internal::Benchmark* b) {
    b->Args({2517, 1436})->Args({6559, 3688})->Unit(benchmark::kMillisecond);
}

// Grain at half strength over a filled canvas.
void BM_Noise(benchmark::State& state) {
    QImage image = canvas(state);
    image.fill(0xFF808080);
    for (auto _ : state) {
        addNoise(image, image.rect(), 0.5);
        benchmark::ClobberMemory();
    }
    setThroughput(state, image);
}

// 90 fills constant rows, 37 copies rows from a master row, 88 (nearly vertical) fills runs;
// dithered, 0 and 90 repeat a line and the others dither finished master rows.
void canvasSizesAndAngles(benchmark::internal::Benchmark* b) {
    for (int angle : {90, 37, 88, 0}) {
        b->Args({2517, 1436, angle})->Args({6559, 3688, angle});
    }
    b->Unit(benchmark::kMillisecond);
}

// The third argument: 1 for dithered.
void canvasSizesPlainAndDithered(benchmark::internal::Benchmark* b) {
    for (int dithered : {0, 1}) {
        b->Args({2517, 1436, dithered})->Args({6559, 3688, dithered});
    }
    b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_Memset)->Apply(canvasSizes);
BENCHMARK(BM_LinearGradient)->Apply(canvasSizesAndAngles);
BENCHMARK(BM_LinearGradientDithered)->Apply(canvasSizesAndAngles);
BENCHMARK(BM_MeshGradient)->Apply(canvasSizesPlainAndDithered);
BENCHMARK(BM_Noise)->Apply(canvasSizes);
