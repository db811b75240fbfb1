// Sensitive-text redaction on screenshots of real programs (terminals, editors, a browser) with
// known line boxes, made by bench/make-real-corpus.sh.
//
//   value_hidden  sensitive lines whose values' box is at least 99 % covered, of all sensitive
//   lines whole_line    sensitive lines whose whole visual line is at least 95 % covered
//   false_boxes   benign lines with at least 30 % of their box covered, of all benign lines
//   s_per_image   wall time of one pass over one image
//
// TAVELO_REAL_CORPUS names the corpus folder (default: the one in the source tree);
// TAVELO_REDACTION_DUMP names a folder that receives each redacted image with the true lines
// outlined (red: sensitive, green: benign) and a list of the lines that went wrong, with what the
// recogniser read there.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTextStream>

#include "RedactionCoverage.h"
#include "ocr/tesseract/TesseractTextRecognizer.h"
#include "styling/redaction/RedactionBoxes.h"
#include "styling/redaction/SensitivePatterns.h"
#include "styling/redaction/SensitiveTextRedaction.h"

namespace {

constexpr double kValueCoverage = 0.99;
constexpr double kLineCoverage = 0.95;
constexpr double kFalseCoverage = 0.30;

// Both boxes are in pixels of the screenshot, since they are measured against a mask of the
// image's size. The value box counts for sensitive lines alone; benign lines are judged by the
// line box.
struct TrueLine {
    QString text;
    bool sensitive = false;
    QRect line;
    QRect value;
};

struct Shot {
    QString name;
    QImage image;
    std::vector<TrueLine> lines;
};

// Reads [x, y, width, height]: [10, 20, 300, 18] covers columns 10 to 309 and rows 20 to 37. A
// missing key or an array of another length gives a null rectangle.
QRect rectOf(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    return a.size() == 4 ? QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()) : QRect();
}

std::vector<Shot> loadCorpus() {
    const QString folder = qEnvironmentVariableIsSet("TAVELO_REAL_CORPUS")
                               ? qEnvironmentVariable("TAVELO_REAL_CORPUS")
                               : QStringLiteral(TAVELO_REAL_CORPUS_DIR);
    std::vector<Shot> shots;
    const QDir dir(folder);
    for (const QString& file : dir.entryList({"*.json"}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly)) {
            continue;
        }
        // Text that is not valid JSON gives an empty object, so no image loads and the shot is
        // dropped below.
        const QJsonObject doc = QJsonDocument::fromJson(f.readAll()).object();
        Shot shot;
        // baseName stops at the first dot, so corpus files must differ before it, or their dumped
        // images overwrite each other.
        shot.name = QFileInfo(file).baseName();
        shot.image = QImage(dir.filePath(doc["image"].toString()))
                         .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (const QJsonValue& l : doc["lines"].toArray()) {
            const QJsonObject o = l.toObject();
            TrueLine line{o["text"].toString(), o["sensitive"].toBool(), rectOf(o["line"]),
                          rectOf(o["value"])};
            // The patterns must agree with the corpus, or the figures measure them, not reading.
            if (line.sensitive != tavelo::styling::isSensitiveText(line.text)) {
                // A disagreement is reported and the line kept; the corpus's own flag still
                // decides how it is scored.
                fprintf(stderr, "%s: the patterns disagree with the corpus on [%s]\n",
                        qPrintable(shot.name), qPrintable(line.text));
            }
            shot.lines.push_back(line);
        }
        if (!shot.image.isNull()) {
            shots.push_back(std::move(shot));
        }
    }
    if (shots.empty()) {
        fprintf(stderr, "no corpus in %s; make one with bench/make-real-corpus.sh\n",
                qPrintable(folder));
    }
    return shots;
}

// Recognises the whole image anew on each call, so it runs outside the timed part. A failed
// recognition gives an empty string.
QString readAround(const Shot& shot, const QRect& box) {
    const auto lines = tavelo::ocr::TesseractTextRecognizer::shared().recognize(shot.image);
    QStringList texts;
    for (const auto& line : lines.value_or(std::vector<tavelo::ocr::RecognizedTextLine>{})) {
        if (tavelo::styling::redactionRect(line.box, shot.image.size()).intersects(box)) {
            texts << line.text;
        }
    }
    return texts.join(" | ");
}

// The folder must already exist. Images are overwritten by a later run, while the list of wrong
// lines is appended to and grows from run to run.
void dump(const Shot& shot, const std::vector<QRect>& boxes, const QStringList& wrong) {
    const QString dir = qEnvironmentVariable("TAVELO_REDACTION_DUMP");
    if (dir.isEmpty()) {
        return;
    }
    QImage out = tavelo::styling::drawRedactionBoxes(
        shot.image, boxes, tavelo::styling::Color::fromRgb8(0xFF, 0x00, 0xFF));
    QPainter painter(&out);
    for (const TrueLine& line : shot.lines) {
        painter.setPen(line.sensitive ? Qt::red : Qt::green);
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size. Columns 10
        // to 309 thus get their outline at 9 and 310, leaving the line's own pixels visible.
        painter.drawRect(line.line.adjusted(-1, -1, 0, 0));
    }
    painter.end();
    out.save(QDir(dir).filePath(shot.name + "-redacted.png"));
    QFile f(QDir(dir).filePath("real-misses.txt"));
    if (f.open(QIODevice::Append | QIODevice::Text)) {
        QTextStream s(&f);
        for (const QString& w : wrong) {
            s << shot.name << ' ' << w << '\n';
        }
    }
}

void BM_RealRedaction(benchmark::State& state) {
    // Static, so repeated runs of the benchmark share one loading of the corpus.
    static const std::vector<Shot> shots = loadCorpus();
    if (shots.empty()) {
        state.SkipWithError("no corpus");
        return;
    }
    auto& recognizer = tavelo::ocr::TesseractTextRecognizer::shared();
    tavelo::styling::findSensitiveLines(shots.front().image, recognizer);  // engines load once
    for (auto _ : state) {
        int sensitive = 0, hidden = 0, whole = 0, benign = 0, falseBoxes = 0;
        double seconds = 0;
        for (const Shot& shot : shots) {
            QElapsedTimer timer;
            timer.start();
            const auto boxes = tavelo::styling::findSensitiveLines(shot.image, recognizer);
            // The time stops here: building the mask, scoring and the second reading for the wrong
            // lines stay out of s_per_image, though the benchmark's own wall time includes them.
            seconds += timer.nsecsElapsed() / 1e9;
            // A mask of the screenshot's size, black where uncovered and white under a box.
            // Overlapping boxes paint the same pixels, so no area counts twice. A new QImage is
            // uninitialised, hence the fill.
            QImage covered(shot.image.size(), QImage::Format_Grayscale8);
            covered.fill(0);
            QPainter painter(&covered);
            // A failed recognition paints nothing, so it counts against the sensitive lines
            // instead of ending the pass.
            for (const QRect& box : boxes.value_or(std::vector<QRect>{})) {
                painter.fillRect(box, Qt::white);
            }
            painter.end();
            QStringList wrong;
            for (const TrueLine& line : shot.lines) {
                const double c = coverage(covered, line.line);
                if (line.sensitive) {
                    ++sensitive;
                    const double v = coverage(covered, line.value);
                    // The two figures are independent: with 0.995 of the value and 0.90 of the
                    // line covered, the line counts as hidden but not as whole, and is still
                    // listed as wrong.
                    hidden += v >= kValueCoverage;
                    whole += c >= kLineCoverage;
                    if (v < kValueCoverage || c < kLineCoverage) {
                        wrong << QString("MISSED value %1 line %2 h=%3 [%4]\n    read [%5]")
                                     .arg(v, 0, 'f', 2)
                                     .arg(c, 0, 'f', 2)
                                     .arg(line.line.height())
                                     .arg(line.text.simplified(), readAround(shot, line.line));
                    }
                } else {
                    ++benign;
                    if (c >= kFalseCoverage) {
                        ++falseBoxes;
                        wrong << QString("FALSE %1 [%2]").arg(c, 0, 'f', 2).arg(line.text);
                    }
                }
            }
            if (state.iterations() == 0) {
                dump(shot, boxes.value_or(std::vector<QRect>{}), wrong);
            }
        }
        // With no sensitive lines the ratio is 0 / 1 = 0, which looks like total failure;
        // sensitive_lines tells the two apart.
        state.counters["value_hidden"] = double(hidden) / std::max(1, sensitive);
        state.counters["whole_line"] = double(whole) / std::max(1, sensitive);
        state.counters["false_boxes"] = double(falseBoxes) / std::max(1, benign);
        state.counters["s_per_image"] = seconds / double(shots.size());
        state.counters["sensitive_lines"] = sensitive;
        state.counters["benign_lines"] = benign;
    }
}

}  // namespace

// One iteration is a pass over the whole corpus.
BENCHMARK(BM_RealRedaction)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv) {
    // Must be set before the application object is built, which is when Qt chooses its platform
    // plugin; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
