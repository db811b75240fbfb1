// What an edit costs the editor's main thread: recording it in the undo history, and taking the
// project document a draft writes after it. Both run while the user types or drags, so each
// should stay well under a frame (16 ms) however large the background picture.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>

#include "editor/export/EditorDocument.h"
#include "styling/model/EditHistory.h"
#include "styling/model/StyleModel.h"
#include "styling/redaction/ScreenshotRedaction.h"

namespace {

using tavelo::styling::Annotation;
using tavelo::styling::StyleModel;

QImage picture(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            line[x] = qRgb(x * 255 / width, y * 255 / height, (x ^ y) & 0xff);
        }
    }
    return image;
}

std::vector<Annotation> marks(int count, double shift) {
    std::vector<Annotation> all(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        all[static_cast<std::size_t>(i)].start = {10.0 * i + shift, 20};
        all[static_cast<std::size_t>(i)].end = {10.0 * i + 200, 300};
    }
    return all;
}

// One slider step with a 2560 × 1440 background picture and 100 marks in the model.
void BM_RecordAStyleEdit(benchmark::State& state) {
    StyleModel model(picture(2560, 1440));
    tavelo::styling::EditHistory history(model);
    model.setBackgroundImage(picture(2560, 1440));
    model.setAnnotations(marks(100, 0));
    double padding = 0;
    for (auto _ : state) {
        model.setPadding(padding += 1);
    }
}
BENCHMARK(BM_RecordAStyleEdit);

// One move of a mark dragged among 100, inside a gesture (the step grows).
void BM_RecordAMarkDragged(benchmark::State& state) {
    StyleModel model(picture(2560, 1440));
    tavelo::styling::EditHistory history(model);
    history.beginGesture();
    double shift = 0;
    for (auto _ : state) {
        model.setAnnotations(marks(100, shift += 1));
    }
    history.endGesture();
}
BENCHMARK(BM_RecordAMarkDragged);

// The document a draft writes, taken on the main thread: a background picture is encoded once
// (the first write), not on each one.
void BM_DraftDocument(benchmark::State& state) {
    int argc = 1;
    char name[] = "EditHistoryBench";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    StyleModel model(picture(2560, 1440));
    tavelo::styling::ScreenshotRedaction redaction(model);
    tavelo::editor::EditorDocument document(model, redaction);
    model.setBackgroundImage(picture(2560, 1440));
    model.setAnnotations(marks(100, 0));
    benchmark::DoNotOptimize(document.projectDocument());
    for (auto _ : state) {
        benchmark::DoNotOptimize(document.projectDocument());
    }
}
BENCHMARK(BM_DraftDocument)->Unit(benchmark::kMillisecond);

}  // namespace
