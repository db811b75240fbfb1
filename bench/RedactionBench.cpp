// Accuracy and speed of sensitive-text redaction on generated 1920 × 1080 screenshots with known
// line boxes, beside the plain `tesseract` command on the same images.
//
//   recall       sensitive lines with at least 85 % of their box covered, of all sensitive lines
//   false_boxes  benign lines with at least 30 % of their box covered, of all benign lines (the
//                other cells of a row with a sensitive cell are neither)
//   s_per_image  wall time of one pass over one image
//   cpu_s_per_image  processor time of this process (all threads) per image, which other work on
//                the machine does not inflate
//
// TAVELO_REDACTION_SCENES sets how many scenes (default 12); TAVELO_REDACTION_DUMP names a
// folder that receives the redacted images and a list of the lines each method got wrong, with
// what Tavelo's recogniser read there (first reading / further readings).
// --benchmark_repetitions=3 gives the median of three passes, steadier on a shared host.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

#include <sys/resource.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTextStream>

#include "RedactionCoverage.h"
#include "ocr/tesseract/TesseractTextRecognizer.h"
#include "styling/redaction/RedactionBoxes.h"
#include "styling/redaction/SensitivePatterns.h"
#include "styling/redaction/SensitiveTextRedaction.h"
#include "support/TextScreenshotScenes.h"

namespace {

using tavelo::test::Scene;

constexpr double kFoundCoverage = 0.85;
constexpr double kFalseCoverage = 0.30;
// A colour no scene contains, so the covered pixels can be read back from the redacted image.
const QColor kMarker(0xFF, 0x00, 0xFF);

struct SceneSet {
    std::vector<Scene> scenes;
    QStringList files;
    QTemporaryDir dir;
};

SceneSet& sceneSet() {
    static SceneSet* set = [] {
        auto* s = new SceneSet;
        const int count = qEnvironmentVariableIsSet("TAVELO_REDACTION_SCENES")
                              ? qEnvironmentVariableIntValue("TAVELO_REDACTION_SCENES")
                              : 12;
        for (int i = 0; i < count; ++i) {
            s->scenes.push_back(tavelo::test::textScreenshotScene(i));
            s->files << s->dir.filePath(QString("scene-%1.png").arg(i));
            s->scenes.back().image.save(s->files.back());
            if (const QString dump = qEnvironmentVariable("TAVELO_REDACTION_DUMP");
                !dump.isEmpty()) {
                QFile::copy(s->files.back(), QDir(dump).filePath(QString("scene-%1.png").arg(i)));
            }
        }
        return s;
    }();
    return *set;
}

struct Score {
    int sensitive = 0;
    int found = 0;
    int benign = 0;
    int falseBoxes = 0;
    double seconds = 0;
    double cpuSeconds = 0;
    int images = 0;
};

// What Tavelo's recogniser read where `box` is, for the list of lines it got wrong.
QString readText(const Scene& scene, const QRect& box) {
    static std::map<const Scene*, std::vector<tavelo::ocr::RecognizedTextLine>> cache;
    auto it = cache.find(&scene);
    if (it == cache.end()) {
        it = cache
                 .emplace(&scene, tavelo::ocr::TesseractTextRecognizer::shared()
                                      .recognize(scene.image)
                                      .value_or(std::vector<tavelo::ocr::RecognizedTextLine>{}))
                 .first;
    }
    QStringList texts;
    for (const auto& line : it->second) {
        if (tavelo::styling::redactionRect(line.box, scene.image.size()).intersects(box)) {
            texts << (QStringList{line.text} + line.alternatives).join(" / ");
        }
    }
    return texts.join(" | ");
}

void dumpMiss(const QString& method, int index, const Scene& scene,
              const tavelo::test::SceneLine& line, double covered) {
    static const QString dir = qEnvironmentVariable("TAVELO_REDACTION_DUMP");
    if (dir.isEmpty()) {
        return;
    }
    QFile f(QDir(dir).filePath("misses.txt"));
    if (f.open(QIODevice::Append | QIODevice::Text)) {
        QTextStream out(&f);
        out << method << " scene " << index
            << (tavelo::styling::isSensitiveText(line.text) ? " MISSED " : " FALSE ")
            << QString::number(covered, 'f', 2) << " h=" << line.box.height() << " [" << line.text
            << "]\n";
        if (method == "tavelo") {
            out << "    read [" << readText(scene, line.box) << "]\n";
        }
    }
}

void add(Score& score, const QString& method, int index, const Scene& scene,
         const QImage& covered) {
    // A row with a sensitive cell is covered whole, its other cells too: they are no false boxes.
    std::set<int> sensitiveRows;
    for (const auto& line : scene.lines) {
        if (line.row >= 0 && tavelo::styling::isSensitiveText(line.text)) {
            sensitiveRows.insert(line.row);
        }
    }
    for (const auto& line : scene.lines) {
        const double c = coverage(covered, line.box);
        if (sensitiveRows.count(line.row) && !tavelo::styling::isSensitiveText(line.text)) {
            continue;
        }
        if (tavelo::styling::isSensitiveText(line.text)) {
            ++score.sensitive;
            if (c >= kFoundCoverage) {
                ++score.found;
            } else {
                dumpMiss(method, index, scene, line, c);
            }
        } else {
            ++score.benign;
            if (c >= kFalseCoverage) {
                ++score.falseBoxes;
                dumpMiss(method, index, scene, line, c);
            }
        }
    }
}

void report(benchmark::State& state, const Score& s) {
    state.counters["recall"] = double(s.found) / std::max(1, s.sensitive);
    state.counters["false_boxes"] = double(s.falseBoxes) / std::max(1, s.benign);
    state.counters["s_per_image"] = s.seconds / std::max(1, s.images);
    if (s.cpuSeconds > 0) {
        state.counters["cpu_s_per_image"] = s.cpuSeconds / std::max(1, s.images);
    }
    state.counters["sensitive_lines"] = s.sensitive;
    state.counters["benign_lines"] = s.benign;
}

// Processor time, user and system, of this process (RUSAGE_SELF) or of its finished children.
double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Tavelo's pass: recognition and matching through the same entry the editor uses, then the boxes
// painted as the renderer paints them.
QImage redactAndWait(const QImage& image) {
    QSemaphore done;
    tavelo::styling::SensitiveLines boxes;
    tavelo::styling::findSensitiveLinesInBackground(image, [&](tavelo::styling::SensitiveLines r) {
        boxes = std::move(r);
        done.release();
    });
    done.acquire();
    if (!boxes) {
        return QImage();
    }
    return tavelo::styling::drawRedactionBoxes(image, *boxes,
                                               tavelo::styling::Color::fromRgb8(0xFF, 0x00, 0xFF));
}

void BM_TaveloRedaction(benchmark::State& state) {
    SceneSet& set = sceneSet();
    redactAndWait(set.scenes.front().image);  // engines load once per process, not per pass
    for (auto _ : state) {
        Score score;
        for (std::size_t i = 0; i < set.scenes.size(); ++i) {
            QElapsedTimer timer;
            timer.start();
            const double cpuBefore = cpuSeconds(RUSAGE_SELF);
            const QImage redacted = redactAndWait(set.scenes[i].image);
            score.seconds += timer.nsecsElapsed() / 1e9;
            score.cpuSeconds += cpuSeconds(RUSAGE_SELF) - cpuBefore;
            ++score.images;
            QImage covered(redacted.size(), QImage::Format_Grayscale8);
            for (int y = 0; y < redacted.height(); ++y) {
                const auto* in = reinterpret_cast<const QRgb*>(redacted.constScanLine(y));
                uchar* out = covered.scanLine(y);
                for (int x = 0; x < redacted.width(); ++x) {
                    out[x] = (in[x] & 0xFFFFFF) == (kMarker.rgb() & 0xFFFFFF) ? 255 : 0;
                }
            }
            add(score, "tavelo", int(i), set.scenes[i], covered);
            if (const QString dir = qEnvironmentVariable("TAVELO_REDACTION_DUMP"); !dir.isEmpty()) {
                redacted.save(QDir(dir).filePath(QString("tavelo-%1.png").arg(i)));
            }
        }
        report(state, score);
    }
}

// The plain command: its own page layout, lines from its TSV output, the same patterns.
void BM_TesseractCommand(benchmark::State& state) {
    SceneSet& set = sceneSet();
    const bool oneThread = state.range(0) == 1;
    for (auto _ : state) {
        Score score;
        for (int i = 0; i < set.files.size(); ++i) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove("OMP_THREAD_LIMIT");
            if (oneThread) {
                env.insert("OMP_THREAD_LIMIT", "1");
            }
            p.setProcessEnvironment(env);
            QElapsedTimer timer;
            timer.start();
            const double childCpuBefore = cpuSeconds(RUSAGE_CHILDREN);
            p.start("tesseract", {set.files[i], "stdout", "-l", "eng", "tsv"});
            p.waitForFinished(-1);
            score.seconds += timer.nsecsElapsed() / 1e9;
            score.cpuSeconds += cpuSeconds(RUSAGE_CHILDREN) - childCpuBefore;
            ++score.images;
            // level page block par line word left top width height conf text
            std::map<std::tuple<int, int, int>, std::pair<QRect, QStringList>> lines;
            for (const QString& row : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
                const QStringList f = row.split('\t');
                if (f.size() < 12 || f[0] == "level") {
                    continue;
                }
                const auto key = std::make_tuple(f[2].toInt(), f[3].toInt(), f[4].toInt());
                const QRect box(f[6].toInt(), f[7].toInt(), f[8].toInt(), f[9].toInt());
                if (f[0] == "4") {
                    lines[key].first = box;
                } else if (f[0] == "5" && !f[11].trimmed().isEmpty()) {
                    lines[key].second << f[11].trimmed();
                }
            }
            const Scene& scene = set.scenes[std::size_t(i)];
            QImage covered(scene.image.size(), QImage::Format_Grayscale8);
            covered.fill(0);
            QPainter painter(&covered);
            for (const auto& [key, line] : lines) {
                if (tavelo::styling::isSensitiveText(line.second.join(' '))) {
                    painter.fillRect(line.first, Qt::white);
                }
            }
            painter.end();
            add(score, oneThread ? "tesseract-1" : "tesseract-omp", i, scene, covered);
        }
        report(state, score);
    }
}

}  // namespace

BENCHMARK(BM_TaveloRedaction)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_TesseractCommand)
    ->ArgName("omp_thread_limit_1")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
