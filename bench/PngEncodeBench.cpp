// Encoding the styled output as PNG: Tavelo's encoder, on all cores and on one, against Qt's own
// writer (libpng), on images shaped like what `tavelo style` writes for 1920×1080 and 5120×2880
// screenshots. Counters: `bytes` is the file size, `vsQt` that size over QImageWriter's default.
#include "imageio/PngEncoder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

using tavelo::imageio::PngEncodeSettings;

// Does nothing when an application object exists already; image() calls it before any picture is
// painted.
void ensureGuiApplication() {
    // Text rendering needs the font database, which needs an application object.
    if (QGuiApplication::instance() == nullptr) {
        // The offscreen platform needs no display. It has to be chosen before the application
        // object is constructed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The application keeps references to argc and argv, so they must live as long as it does,
        // hence static.
        static int argc = 1;
        static char name[] = "PngEncodeBench";
        static char* argv[] = {name, nullptr};
        static QGuiApplication app(argc, argv);
    }
}

// Cheap deterministic noise for the photo-like parts.
int noise(int x, int y) {
    // Unsigned arithmetic wraps by definition, so the hash is the same everywhere. The shift by 28
    // keeps the top four bits, a value from 0 to 15.
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<int>(h >> 28);
}

// A code editor with a sidebar, cards and a photo: flat colours, anti-aliased text, some texture.
QImage screenshot(int w, int h) {
    // All lengths are given for a height of 1080 and multiplied by this factor, so a height of
    // 2880 shows the same layout about 2.67 times larger.
    const double k = h / 1080.0;
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 250, 251));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(0, 0, w, 38 * k), QColor(40, 44, 52));
    p.fillRect(QRectF(0, 38 * k, 280 * k, h), QColor(33, 37, 43));
    p.fillRect(QRectF(0, h - 24 * k, w, 24 * k), QColor(0, 122, 204));

    static const std::array<const char*, 16> words = {
        "const", "auto",  "return", "QImage",   "painter", "int",    "for",    "while",
        "void",  "style", "margin", "gradient", "shadow",  "encode", "render", "nullptr"};
    QFont font("DejaVu Sans Mono");
    // The font size is cut to whole pixels and never falls below 8: 14 at a height of 1080, 37 at
    // 2880.
    font.setPixelSize(std::max(8, static_cast<int>(14 * k)));
    p.setFont(font);
    // The fixed seed makes the text the same in every run, so file sizes can be compared between
    // runs.
    unsigned seed = 1;
    const auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the result is drawn from
        // the higher ones.
        return (seed >> 16) % n;
    };
    const auto line = [&](unsigned minWords, unsigned maxWords) {
        QString text;
        // The upper bound is exclusive: line(1, 4) gives one to three words. maxWords must be
        // greater than minWords, or next() would divide by zero.
        for (unsigned i = 0, n = minWords + next(maxWords - minWords); i < n; ++i) {
            text += QLatin1String(words[next(words.size())]) + QLatin1Char(' ');
        }
        return text;
    };
    p.setPen(QColor(171, 178, 191));
    for (double y = 64 * k; y < h - 40 * k; y += 22 * k) {
        p.drawText(QPointF(18 * k, y), line(1, 4));
    }
    const double codeLeft = 300 * k;
    for (double y = 64 * k; y < h * 0.62; y += 20 * k) {
        p.setPen(QColor::fromHsv(static_cast<int>(next(360)), 140, 130));
        p.drawText(QPointF(codeLeft + next(5) * 28 * k, y), line(2, 12));
    }
    for (int i = 0; i < 6; ++i) {
        p.setPen(QColor(210, 210, 214));
        p.setBrush(QColor::fromHsv(i * 55, 50, 245));
        const QRectF card(codeLeft + i * 200 * k, h * 0.66, 180 * k, 130 * k);
        p.drawRoundedRect(card, 8 * k, 8 * k);
        p.setPen(QColor(60, 60, 60));
        p.drawText(card.adjusted(12 * k, 12 * k, -12 * k, -12 * k), line(2, 6));
    }

    QImage photo(static_cast<int>(420 * k), static_cast<int>(260 * k), QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            // Dividing by the scale puts the waves in layout units, so they span the same part of
            // the photo at each size, while the noise stays at single-pixel scale.
            const double u = x / k;
            const double v = y / k;
            // Red runs from 30 to 210 before up to 15 of noise is added. Each channel samples the
            // noise at different coordinates, so the grain is not plain grey.
            row[x] = qRgb(
                std::clamp(static_cast<int>(120 + 90 * std::sin(u * 0.02)) + noise(x, y), 0, 255),
                std::clamp(static_cast<int>(110 + 70 * std::cos(v * 0.03 + u * 0.01)) + noise(y, x),
                           0, 255),
                std::clamp(static_cast<int>(150 + 60 * std::sin((u + v) * 0.015)) + noise(x + 7, y),
                           0, 255));
        }
    }
    p.drawImage(QPointF(w - photo.width() - 40 * k, 80 * k), photo);
    return image;
}

enum class Background { Linear, Mesh };

// The screenshot with rounded corners and a soft shadow, centred on a w × h background.
QImage styled(int w, int h, const QImage& shot, Background background) {
    const int shotWidth = shot.width();
    const int shotHeight = shot.height();
    const double k = shotHeight / 1080.0;
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    if (background == Background::Linear) {
        // The gradient runs from the top left corner to the bottom right, so colours change along
        // both rows and columns.
        QLinearGradient gradient(0, 0, w, h);
        gradient.setColorAt(0, QColor(255, 94, 98));
        gradient.setColorAt(1, QColor(84, 51, 255));
        p.fillRect(image.rect(), gradient);
    } else {
        // Smoothly interpolated 3 × 3 colours stand in for a mesh gradient.
        QImage mesh(3, 3, QImage::Format_ARGB32_Premultiplied);
        const std::array<QRgb, 9> colors = {0xff2b59c3, 0xff58c9b9, 0xfff5d76e,
                                            0xff8e44ad, 0xffe8e8e8, 0xfff39c12,
                                            0xffc0392b, 0xff16a085, 0xff2c3e50};
        for (int i = 0; i < 9; ++i) {
            // The list is in row order: index 5 is column 2, row 1. The colours are opaque, so
            // their premultiplied values are the same as the plain ones.
            mesh.setPixel(i % 3, i / 3, colors[static_cast<std::size_t>(i)]);
        }
        p.drawImage(0, 0, mesh.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }

    // A 1920×1080 shot on a 2517×1436 canvas starts at (298.5, 178).
    const QRectF shotRect((w - shotWidth) / 2.0, (h - shotHeight) / 2.0, shotWidth, shotHeight);
    const double radius = 12 * k;
    // A blurred shadow: the shape drawn small and scaled up smoothly.
    const double shrink = 16;
    // A canvas of 2517×1436 gives a shadow image of 157×89. Scaling it back up spreads each edge
    // over many pixels, which is far cheaper than a real blur.
    QImage shadow(static_cast<int>(w / shrink), static_cast<int>(h / shrink),
                  QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the shadow image is read for scaling.
        QPainter sp(&shadow);
        sp.setRenderHint(QPainter::Antialiasing);
        sp.setPen(Qt::NoPen);
        sp.setBrush(QColor(0, 0, 0, 110));
        // The shadow sits lower than the shot, so more of it shows below the bottom edge.
        const QRectF r = shotRect.translated(0, 24 * k);
        sp.drawRoundedRect(
            QRectF(r.x() / shrink, r.y() / shrink, r.width() / shrink, r.height() / shrink),
            radius / shrink, radius / shrink);
    }
    // The shadow goes on after the background and before the shot, which then covers its middle.
    p.drawImage(0, 0, shadow.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));

    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(shotRect, radius, radius);
    // The clip cuts the shot's corners round, leaving the background and shadow visible there.
    p.setClipPath(clip);
    p.drawImage(shotRect.topLeft(), shot);
    return image;
}

// Canvas sizes as the default style lays out these screenshots. The sample is the project's
// sample screenshot scaled up smoothly, as bench/compare-style.sh does.
struct TestImage {
    // Becomes the last part of the benchmark's name, after the slash.
    const char* name;
    int width;
    int height;
    int shotWidth;
    int shotHeight;
    Background background;
    bool sample = false;
};

// The position in this list identifies an image everywhere below, including in the two caches.
const std::array<TestImage, 4> kImages = {{
    {"1920x1080_linear", 2517, 1436, 1920, 1080, Background::Linear},
    {"1920x1080_mesh", 2517, 1436, 1920, 1080, Background::Mesh},
    {"sample_1920x1080_linear", 2517, 1436, 1920, 1080, Background::Linear, true},
    {"5120x2880_linear", 6559, 3688, 5120, 2880, Background::Linear},
}};

QImage sampleScreenshot(int w, int h) {
    const QString path = QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                         QStringLiteral("/../resources/sample-screenshot.png");
    const QImage sample(path);
    if (sample.isNull()) {
        return {};
    }
    return sample.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A null image when the sample screenshot is missing.
const QImage& image(std::size_t index) {
    // Each image is painted on first use and then kept, so a filtered run pays only for the images
    // it needs. The references handed out stay valid, because std::map does not move its elements
    // when it grows.
    static std::map<std::size_t, QImage> cache;
    auto it = cache.find(index);
    if (it == cache.end()) {
        ensureGuiApplication();
        const TestImage& t = kImages[index];
        const QImage shot = t.sample ? sampleScreenshot(t.shotWidth, t.shotHeight)
                                     : screenshot(t.shotWidth, t.shotHeight);
        // A missing sample is stored as a null image, so it is not looked for again.
        it = cache
                 .emplace(index,
                          shot.isNull() ? QImage() : styled(t.width, t.height, shot, t.background))
                 .first;
    }
    return it->second;
}

// Returns an empty array when the writer fails, which qtWriter reports as an error.
QByteArray writeWithQt(const QImage& img, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(quality);
    if (!writer.write(img)) {
        return {};
    }
    return bytes;
}

// The baseline for vsQt is encoded once per image, at Qt's default quality, and shared by the
// benchmarks of that image.
double qtDefaultSize(std::size_t index) {
    static std::map<std::size_t, double> sizes;
    auto it = sizes.find(index);
    if (it == sizes.end()) {
        it = sizes.emplace(index, static_cast<double>(writeWithQt(image(index), -1).size())).first;
    }
    return it->second;
}

// Called after the timing loop, because the first call for an image may run a whole Qt encode for
// the baseline.
void report(benchmark::State& state, std::size_t index, qsizetype bytes) {
    const QImage& img = image(index);
    // Items are pixels, so the reported rate is pixels per second. The iteration count comes first
    // and makes the product 64 bits wide.
    state.SetItemsProcessed(state.iterations() * img.width() * img.height());
    state.counters["bytes"] = static_cast<double>(bytes);
    // Below 1 means smaller than Qt's default output; 0.8 is a file one fifth smaller.
    state.counters["vsQt"] = static_cast<double>(bytes) / qtDefaultSize(index);
}

// Qt's writer: libpng with adaptive filters; quality -1 is zlib's default level 6, 80 is level 1.
void qtWriter(benchmark::State& state, std::size_t index, int quality) {
    // Fetched before the loop, so painting the image on first use is not timed.
    const QImage& img = image(index);
    if (img.isNull()) {
        state.SkipWithError("no sample screenshot");
        return;
    }
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray png = writeWithQt(img, quality);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    if (bytes == 0) {
        state.SkipWithError("QImageWriter failed");
        return;
    }
    report(state, index, bytes);
}

void tavelo(benchmark::State& state, std::size_t index, PngEncodeSettings settings) {
    const QImage& img = image(index);
    if (img.isNull()) {
        state.SkipWithError("no sample screenshot");
        return;
    }
    QByteArray png;
    // Reserves a quarter of the raw pixel size up front, so output that fits does not make the
    // array grow inside the timed loop.
    png.reserve(static_cast<qsizetype>(img.sizeInBytes() / 4));
    for (auto _ : state) {
        // Emptying with resize(0) keeps the reserved memory, where clear() would release it and
        // each iteration would allocate again.
        png.resize(0);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // A result that tests true stands for an error here.
        if (tavelo::imageio::encodePng(img, buffer, settings)) {
            state.SkipWithError("encodePng failed");
            return;
        }
        benchmark::DoNotOptimize(png.data());
    }
    report(state, index, png.size());
}

PngEncodeSettings settings(int maxThreads) {
    PngEncodeSettings s;
    s.maxThreads = maxThreads;
    return s;
}

struct Variant {
    const char* name;
    PngEncodeSettings settings;
};

// Runs before main and passes on only the image's index. Painting waits until a benchmark runs, so
// no application object is created during static initialization.
const bool kRegistered = [] {
    const std::array<Variant, 2> variants = {{
        {"allCores", settings(0)},
        {"1thread", settings(1)},
    }};
    for (std::size_t i = 0; i < kImages.size(); ++i) {
        const std::string suffix = std::string("/") + kImages[i].name;
        benchmark::RegisterBenchmark(("QImageWriter_default" + suffix).c_str(), qtWriter, i, -1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("QImageWriter_zlib1" + suffix).c_str(), qtWriter, i, 80)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        for (const Variant& v : variants) {
            // Gives names such as EncodePng_1thread/1920x1080_mesh. Wall-clock time is used
            // because the CPU time of the calling thread would leave out work done on other
            // threads.
            benchmark::RegisterBenchmark(("EncodePng_" + std::string(v.name) + suffix).c_str(),
                                         tavelo, i, v.settings)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    return true;
}();

}  // namespace
