// Time from a change of the style to the repainted preview in the editor window, for a Full HD
// and a 5K screenshot, with each background kind. Goals: 16 ms at 1920 × 1080, 50 ms at
// 5120 × 2880.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryFile>

#include "editor/EditorHost.h"
#include "editor/ScreenshotPreviewView.h"
#include "editor/StyledPreviewWidget.h"
#include "editor/TipStore.h"
#include "platform/clipboard/ClipboardWriter.h"
#include "platform/notify/DesktopNotifier.h"
#include "platform/share/ShareTargets.h"
#include "styling/PreviewViewModel.h"

namespace {

using tavelo::editor::ScreenshotPreviewView;

class Host : public tavelo::editor::EditorHost {
public:
    void promptForSaveFolder() override {}
    std::optional<QString> resolveSaveFolderURL() override { return std::nullopt; }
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

enum Background { linear, mesh, blurred };

void BM_ModelChangeToRepaintedPreview(benchmark::State& state) {
    ensureApplication();
    const QSize size(int(state.range(0)), int(state.range(1)));
    const auto background = Background(state.range(2));
    Host host;
    Clipboard clipboard;
    Notifier notifier;
    NoTargets targets;
    tavelo::editor::TipStore tips(QDir::temp().filePath("tavelo-bench-tips.json"));
    ScreenshotPreviewView view(
        std::make_unique<tavelo::styling::PreviewViewModel>(desktopLike(size)), std::nullopt, host,
        {clipboard, notifier, targets, tips, QDir::tempPath()});
    view.resize(ScreenshotPreviewView::minimumEditorSize);
    view.show();
    QApplication::processEvents();
    tavelo::styling::PreviewViewModel& model = view.viewModel();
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

}  // namespace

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
