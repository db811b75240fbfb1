// Whole renders of each look against a memset of the same canvas, and PNG encoding of the result.
// The goals are ratios within one run: every look within 5 × the memset, the blurred ones (the
// screenshot's and a blurred picture) within 10 ×.
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <memory>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "imageio/PngEncoder.h"
#include "styling/model/AppState.h"
#include "styling/model/StyleModel.h"
#include "styling/render/CanvasGeometry.h"
#include "styling/render/PictureLayout.h"

using tavelo::styling::StyleModel;

namespace {

// The sample is loaded once per process, and each call scales that same copy to exactly w × h,
// stretching it where the proportions differ. If the sample cannot be loaded, the result is a null
// image.
QImage screenshot(int w, int h) {
    static const QImage sample(TAVELO_SAMPLE_SCREENSHOT);
    return sample.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

// TAVELO_SIZES passes an index into this array, 0 or 1, so a size added here runs only once an Arg
// for it is added there.
const QSize kSizes[] = {{1920, 1080}, {5120, 2880}};

QSize sizeArg(const benchmark::State& state) {
    return kSizes[state.range(0)];
}

// Call this after the timed loop, since the iteration count is still 0 before it.
void setLabel(benchmark::State& state, QSize shot, QSize canvas) {
    state.SetLabel(QStringLiteral("%1x%2 on %3x%4")
                       .arg(shot.width())
                       .arg(shot.height())
                       .arg(canvas.width())
                       .arg(canvas.height())
                       .toStdString());
    // The rate counts the canvas, not the smaller PNG or the screenshot, at 4 bytes per pixel. The
    // product is 64-bit from its first factor: at 5120 × 2880, one pass is 58,982,400 bytes, and
    // 37 passes already exceed a 32-bit int.
    state.SetBytesProcessed(int64_t(state.iterations()) * canvas.width() * canvas.height() * 4);
}

void BM_CanvasMemset(benchmark::State& state) {
    const QSize shot = sizeArg(state);
    // The model serves only to give the canvas size of the default settings; nothing is rendered
    // here.
    const StyleModel model(screenshot(shot.width(), shot.height()));
    const QSize canvas = tavelo::styling::CanvasGeometry::of(model.settings()).canvas;
    const size_t bytes = size_t(canvas.width()) * canvas.height() * 4;
    std::unique_ptr<char[]> buffer(new char[bytes]);
    // Touches every page before timing, so that the loop does not pay for the page faults of fresh
    // memory.
    std::memset(buffer.get(), 1, bytes);
    for (auto _ : state) {
        std::memset(buffer.get(), 0, bytes);
        // Nothing reads the buffer, so without these two calls the compiler could drop the memset.
        benchmark::DoNotOptimize(buffer.get());
        benchmark::ClobberMemory();
    }
    setLabel(state, shot, canvas);
}

// Applies the look once, untimed, then times styledImage() alone, including the allocation and
// release of each returned image.
void renderLook(benchmark::State& state, const std::function<void(StyleModel&)>& look,
                bool watermark = false) {
    const QSize shot = sizeArg(state);
    StyleModel model(screenshot(shot.width(), shot.height()));
    look(model);
    tavelo::styling::AppState::shared().setShowWatermark(watermark);
    // One render first, as the editor has done before the user moves a slider: the picture's
    // layout, and its blurred form, are kept between renders (BM_PictureLayout times making
    // the layout).
    model.styledImage();
    QSize canvas;
    for (auto _ : state) {
        const QImage image = model.styledImage();
        // Taken from the rendered image, so the label and byte rate fit what this look really
        // produced.
        canvas = image.size();
        benchmark::DoNotOptimize(image.constBits());
    }
    // The watermark flag lives in state shared by the whole process, not in the model.
    // BM_EncodePng renders without setting it, so a flag left on would reach its picture.
    tavelo::styling::AppState::shared().setShowWatermark(false);
    setLabel(state, shot, canvas);
}

// The empty look keeps the model's defaults, so the other renders differ from this one by just the
// settings they change.
void BM_RenderLinear(benchmark::State& state) {
    renderLook(state, [](StyleModel&) {});
}

void BM_RenderLinearAngled(benchmark::State& state) {
    renderLook(state, [](StyleModel& m) { m.setGradientAngle(37); });
}

void BM_RenderMesh(benchmark::State& state) {
    renderLook(state, [](StyleModel& m) { m.setUseMeshGradient(true); });
}

// No radius is set here, so the blur is whatever the model starts with.
void BM_RenderBlur15(benchmark::State& state) {
    renderLook(state, [](StyleModel& m) { m.setUseBlurredBackground(true); });
}

void BM_RenderSolid(benchmark::State& state) {
    renderLook(state,
               [](StyleModel& m) { m.setBackgroundFill(tavelo::styling::BackgroundFill::solid); });
}

void BM_RenderTransparent(benchmark::State& state) {
    renderLook(state,
               [](StyleModel& m) { m.setBackgroundFill(tavelo::styling::BackgroundFill::none); });
}

// A photo-sized picture covering the canvas: scaled once, then copied 1:1.
void BM_RenderPicture(benchmark::State& state) {
    renderLook(state, [](StyleModel& m) {
        m.setBackgroundImage(screenshot(4000, 3000));
        m.setBackgroundFill(tavelo::styling::BackgroundFill::image);
    });
}

// Unlike BM_RenderBlur15, this sets its blur itself. Making the blurred picture falls into
// renderLook's untimed first render.
void BM_RenderPictureBlurred(benchmark::State& state) {
    renderLook(state, [](StyleModel& m) {
        m.setBackgroundImage(screenshot(4000, 3000));
        m.setBackgroundFill(tavelo::styling::BackgroundFill::image);
        m.setBackgroundImageBlur(15);
    });
}

// Laying a 4000 × 3000 picture out on the canvas: the cost of the first render with a new
// picture or canvas size (and of every `tavelo style --background-image`).
void BM_PictureLayout(benchmark::State& state) {
    const QSize shot = sizeArg(state);
    const StyleModel model(screenshot(shot.width(), shot.height()));
    const QSize canvas = tavelo::styling::CanvasGeometry::of(model.settings()).canvas;
    const QImage picture = screenshot(4000, 3000);
    for (auto _ : state) {
        // Calling the layout directly bypasses what a model keeps between renders, so each pass
        // does the full work.
        const QImage laid =
            tavelo::styling::PictureLayout::laidOut(picture, canvas, false, Qt::black);
        benchmark::DoNotOptimize(laid.constBits());
    }
    setLabel(state, shot, canvas);
}

void BM_RenderNoise(benchmark::State& state) {
    renderLook(state, [](StyleModel& m) { m.setNoise(0.5); });
}

void BM_RenderInset(benchmark::State& state) {
    renderLook(state, [](StyleModel& m) { m.enableInset(); });
}

void BM_RenderWatermark(benchmark::State& state) {
    renderLook(
        state, [](StyleModel&) {}, true);
}

// The render happens once, outside the timing. A fresh buffer per pass makes the encoder start
// from empty output, so growing the buffer is part of the time.
void BM_EncodePng(benchmark::State& state) {
    const QSize shot = sizeArg(state);
    const StyleModel model(screenshot(shot.width(), shot.height()));
    const QImage styled = model.styledImage();
    qint64 size = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (auto error = tavelo::imageio::encodePng(styled, buffer)) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError(error->toStdString().c_str());
            break;
        }
        size = buffer.size();
    }
    setLabel(state, shot, styled.size());
    state.counters["png_bytes"] = double(size);
}

}  // namespace

// Starts with an arrow to chain onto what BENCHMARK returns. Real time also counts work on other
// threads, which the main thread's CPU time would miss.
#define TAVELO_SIZES ->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_CanvasMemset) TAVELO_SIZES;
BENCHMARK(BM_RenderLinear) TAVELO_SIZES;
BENCHMARK(BM_RenderLinearAngled) TAVELO_SIZES;
BENCHMARK(BM_RenderMesh) TAVELO_SIZES;
BENCHMARK(BM_RenderBlur15) TAVELO_SIZES;
BENCHMARK(BM_RenderSolid) TAVELO_SIZES;
BENCHMARK(BM_RenderTransparent) TAVELO_SIZES;
BENCHMARK(BM_RenderPicture) TAVELO_SIZES;
BENCHMARK(BM_RenderPictureBlurred) TAVELO_SIZES;
BENCHMARK(BM_PictureLayout) TAVELO_SIZES;
BENCHMARK(BM_RenderNoise) TAVELO_SIZES;
BENCHMARK(BM_RenderInset) TAVELO_SIZES;
BENCHMARK(BM_RenderWatermark) TAVELO_SIZES;
BENCHMARK(BM_EncodePng) TAVELO_SIZES;

int main(int argc, char** argv) {
    // The watermark draws text, which needs the GUI side of Qt; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must follow the platform setting, which Qt reads on construction, and outlive the
    // benchmarks, which paint with it.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
