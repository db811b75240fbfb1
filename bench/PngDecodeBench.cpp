// Decoding the input screenshot: QImageReader (libpng and zlib) against decodeCommonPng
// (libdeflate), both into huge-page images as ImageFile::load allocates them. The files are the
// project's sample screenshot scaled smoothly to 1920×1080 and 5120×2880 and saved by Qt's
// writer, as RGB and as RGBA. `ImageFile::load` adds opening and mapping the file.
#include "imageio/PngDecoder.h"

#include <benchmark/benchmark.h>

#include <string>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include "imageio/ImageAllocator.h"
#include "imageio/ImageFile.h"

namespace {

using tavelo::imageio::ImageFile;

// The cast comes first so that the product is computed in 64 bits. decodeCommonPng takes its limit
// in bytes, QImageReader in megabytes.
constexpr qint64 kLimit = qint64(ImageFile::kAllocationLimitMegabytes) * 1024 * 1024;

// Empty when the sample screenshot is missing.
QByteArray screenshotPng(int w, int h, bool alpha) {
    // The path starts from this source file, so the working directory does not matter.
    const QString path = QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                         QStringLiteral("/../resources/sample-screenshot.png");
    const QImage sample(path);
    if (sample.isNull()) {
        return {};
    }
    // The pixel format decides what Qt's writer produces: RGB32 gives a file without an alpha
    // channel, ARGB32 one with it.
    const QImage scaled =
        sample.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32)
            .scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(scaled);
    return bytes;
}

// The buffer and reader are made anew in each iteration, since reading uses them up; their setup
// is therefore timed too.
void qtReader(benchmark::State& state, const QByteArray& png) {
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(png);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        reader.setAllocationLimit(ImageFile::kAllocationLimitMegabytes);
        // An image that already has the reader's size and format lets the reader decode into that
        // memory instead of allocating its own.
        QImage image = tavelo::imageio::allocateImage(reader.size(), reader.imageFormat());
        if (!reader.read(&image)) {
            state.SkipWithError("Qt cannot read the file");
            return;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}

void commonPng(benchmark::State& state, const QByteArray& png) {
    for (auto _ : state) {
        const auto result = tavelo::imageio::decodeCommonPng(QByteArrayView(png), kLimit,
                                                             tavelo::imageio::allocateImage);
        // An absent result and a null image both stop the benchmark with an error, so a refused
        // file never shows up as a fast decode.
        if (!result || result->image.isNull()) {
            state.SkipWithError("not decoded");
            return;
        }
        benchmark::DoNotOptimize(result->image.constBits());
    }
}

// Takes a path where the other two take bytes in memory, hence the files written at registration.
void imageFileLoad(benchmark::State& state, const QString& path) {
    for (auto _ : state) {
        const ImageFile::Loaded loaded = ImageFile::load(path);
        if (loaded.image.isNull()) {
            state.SkipWithError(qPrintable(loaded.error));
            return;
        }
        benchmark::DoNotOptimize(loaded.image.constBits());
    }
}

// The initializer runs before main, so the benchmarks are registered by the time the library looks
// for them.
const bool registered = [] {
    // Static, because the benchmarks read the files long after this lambda returns; a local
    // directory would be deleted with its contents on return.
    static QTemporaryDir dir;
    const struct { int w, h; } sizes[] = {{1920, 1080}, {5120, 2880}};
    for (const auto& s : sizes) {
        for (const bool alpha : {false, true}) {
            const QByteArray png = screenshotPng(s.w, s.h, alpha);
            // Without the sample screenshot nothing is registered, and the program has no
            // benchmarks to run.
            if (png.isEmpty()) {
                continue;
            }
            // The name carries the compressed size in whole KiB, rounded down, so the timings can
            // be set against the input size.
            const std::string name = std::to_string(s.w) + "x" + std::to_string(s.h) +
                                     (alpha ? "_rgba" : "_rgb") + "_" +
                                     std::to_string(png.size() / 1024) + "KiB";
            const QString path = dir.filePath(QString::fromStdString(name) + ".png");
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(png);
            }
            benchmark::RegisterBenchmark(("QImageReader/" + name).c_str(), qtReader, png)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("decodeCommonPng/" + name).c_str(), commonPng, png)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("ImageFile::load/" + name).c_str(), imageFileLoad, path)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

}  // namespace
