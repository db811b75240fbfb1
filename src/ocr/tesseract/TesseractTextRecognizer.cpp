/*
 * Turns a picture into lines of text: the image is made grey, searched for line rectangles, and
 * each rectangle is cropped, read by a Tesseract engine and joined into words. The calling thread
 * and up to capacity() - 1 helpers run the same loop, drawing line numbers from one atomic
 * counter. Each result goes into the slot of its own line, so the results need no lock. An engine
 * that cannot be loaded fails the whole recognition instead of passing off part of the text as all
 * of it.
 */
#include "ocr/tesseract/TesseractTextRecognizer.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <numeric>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>
#include <QSemaphore>
#include <QThreadPool>

#include "ocr/Greyscale.h"
#include "ocr/LineCrop.h"
#include "ocr/LineText.h"
#include "ocr/TextLineFinder.h"
#include "ocr/WordGaps.h"
#include "ocr/tesseract/TesseractEnginePool.h"

namespace tavelo::ocr {

namespace {

QThreadPool& helpers() {
    // Threads of its own, so reading lines never waits behind pixel work or other tasks.
    static QThreadPool* pool = [] {
        // Never deleted: the destructor of a QThreadPool waits for its running tasks, which would
        // hold up the exit of the process.
        auto* p = new QThreadPool;
        p->setMaxThreadCount(ocr::TesseractEnginePool::kMaxEngines);
        return p;
    }();
    return *pool;
}

// Anti-aliasing spreads a glyph a pixel beyond the edges the finder sees.
QRect widened(const QRect& line, const QRect& bounds) {
    const int pad = std::max(1, line.height() / 8);
    return line.adjusted(-pad, -pad, pad, pad) & bounds;
}

// Shares of the image size, with the origin at the bottom left: in an image 100 pixels high, a box
// at y 10 with height 20 gets y 0.7 and height 0.2.
QRectF normalised(const QRect& box, QSize size) {
    const double w = size.width();
    const double h = size.height();
    return {box.x() / w, (h - (box.y() + box.height())) / h, box.width() / w, box.height() / h};
}

// Reads one prepared line word by word and joins the words with what the pixels between them
// show.
QString read(tesseract::TessBaseAPI& engine, const ocr::LineCrop::Prepared& prepared) {
    const QImage& crop = prepared.image;
    // One byte per pixel; bytesPerLine() is passed because QImage pads its rows, so a row can be
    // longer than the width.
    engine.SetImage(crop.constBits(), crop.width(), crop.height(), 1, int(crop.bytesPerLine()));
    // The resolution belongs to the image just set, so this has to follow SetImage.
    engine.SetSourceResolution(300);
    if (engine.Recognize(nullptr) != 0) {
        return {};
    }
    const std::unique_ptr<tesseract::ResultIterator> iterator(engine.GetIterator());
    if (!iterator) {
        return {};
    }
    const ocr::WordGaps measure(crop, prepared.lineTop, prepared.lineBottom, crop.height() / 12);
    std::vector<QString> words;
    std::vector<ocr::WordGaps::Gap> gaps;
    int previousEnd = -1;
    do {
        // The text comes from new[] and is the caller's to free, hence the array form of
        // unique_ptr.
        const std::unique_ptr<char[]> word(iterator->GetUTF8Text(tesseract::RIL_WORD));
        int left = 0, top = 0, right = 0, bottom = 0;
        // A skipped word leaves previousEnd alone, so the next gap is measured from the last word
        // kept and there stays one gap fewer than words. In this loop, continue still advances the
        // iterator.
        if (!word || !iterator->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom)) {
            continue;
        }
        if (previousEnd >= 0) {
            gaps.push_back(measure.between(previousEnd, left));
        }
        words.push_back(QString::fromUtf8(word.get()));
        previousEnd = right;
    } while (iterator->Next(tesseract::RIL_WORD));
    return ocr::LineText::join(words, gaps);
}

}  // namespace

TesseractTextRecognizer& TesseractTextRecognizer::shared() {
    static TesseractTextRecognizer recognizer;
    return recognizer;
}

// An empty vector means there was nothing to read; nullopt means the reading itself failed.
std::optional<std::vector<RecognizedTextLine>> TesseractTextRecognizer::recognize(
    const QImage& image) {
    if (image.isNull() || image.width() < 1 || image.height() < 1) {
        return std::vector<RecognizedTextLine>{};
    }
    const QImage grey = ocr::Greyscale::of(image);
    if (grey.isNull()) {
        return std::nullopt;
    }
    const std::vector<QRect> lines = ocr::TextLineFinder::find(grey);
    if (lines.empty()) {
        return std::vector<RecognizedTextLine>{};
    }

    ocr::TesseractEnginePool& engines = ocr::TesseractEnginePool::shared();
    std::vector<QString> texts(lines.size());
    std::vector<QStringList> otherTexts(lines.size());
    // The time to read a line grows with its length; taking the longest first leaves short ones
    // to even out the engines' shares at the end.
    std::vector<std::size_t> order(lines.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // Compares width / height without dividing: 400 × 20 goes before 600 × 40, as 400 * 40 is more
    // than 600 * 20.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return lines[a].width() * lines[b].height() > lines[b].width() * lines[a].height();
    });
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        std::optional<ocr::TesseractEnginePool::Lease> engine;
        for (std::size_t k = next++; k < lines.size() && !failed; k = next++) {
            const std::size_t i = order[k];
            const ocr::LineCrop::Prepared crop = ocr::LineCrop::prepare(grey, lines[i]);
            if (crop.image.isNull()) {
                continue;
            }
            // Borrowed only once there is a line to read, so a thread that comes too late does not
            // wait for an engine; the lease then lasts until work returns.
            if (!engine) {
                engine.emplace(engines.acquire());
                if (!*engine) {
                    failed = true;
                    return;
                }
            }
            texts[i] = read(**engine, crop);
            if (ocr::LineText::deservesFurtherReadings(texts[i])) {
                for (const ocr::LineCrop::Layout& layout : ocr::LineCrop::kOtherReadings) {
                    otherTexts[i] << read(**engine, ocr::LineCrop::prepare(grey, lines[i], layout));
                }
            }
        }
    };

    // The caller is a worker too: with two engines and five lines one helper starts, with a single
    // line none.
    const int helperCount = std::min(engines.capacity(), int(lines.size())) - 1;
    QSemaphore done;
    for (int h = 0; h < helperCount; ++h) {
        helpers().start([&] {
            work();
            done.release();
        });
    }
    work();
    // The helpers use this function's locals by reference, so it must not return, even after a
    // failure, before each has released the semaphore.
    done.acquire(helperCount);
    if (failed) {
        return std::nullopt;
    }

    std::vector<RecognizedTextLine> result;
    // Goes by the finder's order, not the reading order; lines that gave no text are left out.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!texts[i].isEmpty()) {
            result.push_back({texts[i], normalised(widened(lines[i], grey.rect()), grey.size()),
                              std::move(otherTexts[i])});
        }
    }
    return result;
}

}  // namespace tavelo::ocr
