// Time from a change of the style to the repainted preview in the editor window, for a Full HD
// and a 5K screenshot, with each background kind; and from a pointer move of an annotation tool
// (a pen stroke growing, a mark dragged over a screenshot with a dozen others, pixelated and
// blurred regions among them) to the repainted preview. Goals: 16 ms at 1920 × 1080, 50 ms at
// 5120 × 2880. And, zoomed in on a 2560 × 1440 screenshot (at 100 % and 400 %), from a pan or a
// mark dragged to the repainted preview: a pan repaints from the kept rendering, a drag renders
// the canvas at full size anew.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryFile>

#include "editor/annotate/AnnotationEditor.h"
#include "editor/export/EditorHost.h"
#include "editor/preview/LivePreview.h"
#include "editor/preview/PreviewNavigator.h"
#include "editor/tips/TipStore.h"
#include "editor/window/EditorView.h"
#include "platform/clipboard/ClipboardWriter.h"
#include "platform/files/SettingsStore.h"
#include "platform/notify/DesktopNotifier.h"
#include "platform/share/ShareTargets.h"
#include "styling/model/StyleModel.h"

namespace {

using tavelo::editor::EditorView;

class Host : public tavelo::editor::EditorHost {
public:
    void promptForSaveFolder(QWindow*) override {}
    std::optional<QString> resolveSaveFolder() override { return std::nullopt; }
    bool closeOnSaveEnabled() const override { return true; }
    bool closeOnCopyEnabled() const override { return true; }
};

class Clipboard : public tavelo::platform::ClipboardWriter {
public:
    bool writeImage(const QImage&) override { return true; }
    bool writeText(const QString&) override { return true; }
};

class Notifier : public tavelo::platform::DesktopNotifier {
public:
    void notify(const QString&, const QString&) override {}
};

class NoTargets : public tavelo::platform::ShareTargets {
public:
    std::vector<Application> applications() override { return {}; }
    std::optional<QString> openWith(const QString&, const QString&) override { return {}; }
    bool canEmail() override { return false; }
    std::optional<QString> email(const QString&) override { return {}; }
};

void ensureApplication() {
    static int argc = 1;
    static char name[] = "PreviewLatencyBench";
    static char* argv[] = {name, nullptr};
    if (!qApp) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
}

// Something like a desktop: window-coloured panels, text-like stripes and a photo-ish gradient.
QImage desktopLike(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(40, 90, 160));
    sky.setColorAt(1, QColor(220, 140, 90));
    painter.fillRect(image.rect(), sky);
    painter.fillRect(
        QRect(size.width() / 10, size.height() / 10, size.width() / 2, size.height() * 2 / 3),
        QColor(250, 250, 248));
    for (int y = size.height() / 8; y < size.height() * 3 / 4; y += 24) {
        painter.fillRect(QRect(size.width() / 8, y, size.width() / 3, 9), QColor(60, 60, 64));
    }
    return image;
}

// An editor view of a desktop-like screenshot of `size`, shown at its minimum size, with stand-ins
// for everything outside it.
struct ShownEditor {
    explicit ShownEditor(QSize size)
        : store(openedFileName(settings)),
          view(std::make_unique<tavelo::styling::StyleModel>(desktopLike(size)), std::nullopt, host,
               {clipboard, notifier, targets, tips, store, QDir::tempPath()}) {
        view.resize(EditorView::minimumEditorSize);
        view.show();
        QApplication::processEvents();
    }

    Host host;
    Clipboard clipboard;
    Notifier notifier;
    NoTargets targets;
    tavelo::editor::TipStore tips{QDir::temp().filePath("tavelo-bench-tips.json")};
    QTemporaryFile settings;
    tavelo::platform::SettingsStore store;
    EditorView view;

private:
    static QString openedFileName(QTemporaryFile& file) {
        file.open();
        return file.fileName();
    }
};

enum Background { linear, mesh, blurred };

void BM_ModelChangeToRepaintedPreview(benchmark::State& state) {
    ensureApplication();
    const QSize size(int(state.range(0)), int(state.range(1)));
    const auto background = Background(state.range(2));
    ShownEditor editor(size);
    EditorView& view = editor.view;
    tavelo::styling::StyleModel& model = view.viewModel();
    model.setUseMeshGradient(background == mesh);
    model.setUseBlurredBackground(background == blurred);
    view.preview().repaint();  // the screenshot is scaled to the preview once, here

    int step = 0;
    for (auto _ : state) {
        ++step;
        switch (background) {
            case linear:
                model.setGradientAngle(step % 360);
                break;
            case mesh:
                model.setCornerRadius(8 + step % 20);
                break;
            case blurred:
                model.setBlurRadius(10 + step % 30);
                break;
        }
        // The change has asked for a repaint; paint now, as the next turn of the loop would.
        view.preview().repaint();
    }
    state.counters["preview_px"] = view.preview().shownImage().width();
}

enum Gesture { drawing, moving };

// A dozen marks of every kind over the screenshot, in its pixels.
std::vector<tavelo::styling::Annotation> someMarks(QSize size) {
    using tavelo::styling::Annotation;
    std::vector<Annotation> marks;
    const double w = size.width();
    const double h = size.height();
    for (int i = 0; i <= int(Annotation::Kind::redact); ++i) {
        Annotation a;
        a.kind = Annotation::Kind(i);
        a.start = {w * (0.05 + 0.07 * i), h * 0.1};
        a.end = {w * (0.2 + 0.07 * i), h * 0.45};
        a.points = {{w * 0.1, h * 0.8}, {w * 0.3, h * 0.7}, {w * 0.5, h * 0.85}};
        a.text = QStringLiteral("Note %1").arg(i);
        a.number = i + 1;
        marks.push_back(a);
    }
    return marks;
}

void BM_AnnotationGestureToRepaintedPreview(benchmark::State& state) {
    ensureApplication();
    const QSize size(int(state.range(0)), int(state.range(1)));
    const auto gesture = Gesture(state.range(2));
    ShownEditor editor(size);
    EditorView& view = editor.view;
    view.viewModel().setAnnotations(someMarks(size));
    view.preview().repaint();

    tavelo::editor::AnnotationEditor& tools = view.annotations();
    const QPointF from(size.width() * 0.3, size.height() * 0.6);
    if (gesture == drawing) {
        tools.setTool(tavelo::editor::AnnotationTool::pen);
        tools.press(from, Qt::NoModifier, 4);
    } else {
        // Grab the arrow, the first mark, by its start.
        tools.setTool(tavelo::editor::AnnotationTool::select);
        tools.press(view.viewModel().annotations().front().start, Qt::NoModifier, 4);
    }
    int step = 0;
    for (auto _ : state) {
        ++step;
        const QPointF to = from + QPointF(step % 400, (step * 7) % 300);
        tools.move(to, Qt::NoModifier);
        view.preview().repaint();
    }
    // What the gesture changed, so a row that dragged nothing shows it.
    const auto before = someMarks(size);
    const auto& after = view.viewModel().annotations();
    state.counters["changed"] = gesture == drawing
                                    ? double(after.back().points.size())
                                    : double(after.front().start != before.front().start);
    tools.release(from, Qt::NoModifier);
}

enum ZoomedGesture { panning, dragging };

void BM_ZoomedGestureToRepaintedPreview(benchmark::State& state) {
    ensureApplication();
    const QSize size(2560, 1440);
    const double scale = double(state.range(0)) / 100;
    const auto gesture = ZoomedGesture(state.range(1));
    ShownEditor editor(size);
    EditorView& view = editor.view;
    view.viewModel().setAnnotations(someMarks(size));
    tavelo::editor::PreviewNavigator& navigator = *view.preview().navigator();
    navigator.zoomAt(scale / navigator.shownScale(), view.preview().rect().center());
    view.preview().repaint();

    tavelo::editor::AnnotationEditor& tools = view.annotations();
    tools.setTool(tavelo::editor::AnnotationTool::select);
    tools.press(view.viewModel().annotations().front().start, Qt::NoModifier, 4);
    const QPointF from = view.viewModel().annotations().front().start;
    int step = 0;
    for (auto _ : state) {
        ++step;
        if (gesture == panning) {
            navigator.panBy(QPointF(step % 2 == 0 ? 40 : -40, step % 3 == 0 ? 30 : -30));
        } else {
            tools.move(from + QPointF(step % 40, (step * 7) % 30), Qt::NoModifier);
        }
        view.preview().repaint();
    }
    tools.release(from, Qt::NoModifier);
    state.counters["scale_pct"] = navigator.shownScale() * 100;
}

}  // namespace

BENCHMARK(BM_AnnotationGestureToRepaintedPreview)
    ->ArgNames({"w", "h", "gesture"})
    ->Args({1920, 1080, drawing})
    ->Args({1920, 1080, moving})
    ->Args({5120, 2880, drawing})
    ->Args({5120, 2880, moving})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_ModelChangeToRepaintedPreview)
    ->ArgNames({"w", "h", "background"})
    ->Args({1920, 1080, linear})
    ->Args({1920, 1080, mesh})
    ->Args({1920, 1080, blurred})
    ->Args({5120, 2880, linear})
    ->Args({5120, 2880, mesh})
    ->Args({5120, 2880, blurred})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_ZoomedGestureToRepaintedPreview)
    ->ArgNames({"zoom_pct", "gesture"})
    ->Args({100, panning})
    ->Args({100, dragging})
    ->Args({400, panning})
    ->Args({400, dragging})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
