/*
 * Reads the text of an image line by line: a greyscale copy is split into line boxes, and each box
 * is cropped and given to a Tesseract engine leased from the shared pool. The calling thread and
 * its helpers run the same loop, drawing line indices from one atomic counter and writing each
 * text to its own slot, so the result keeps the finder's order whichever thread finishes first. A
 * failed lease fails the whole call.
 */
#include "platform/TesseractTextRecognizer.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include <tesseract/baseapi.h>
#include <QSemaphore>
#include <QThreadPool>

#include "platform/ocr/LineCrop.h"
#include "platform/ocr/TesseractEnginePool.h"
#include "platform/ocr/TextLineFinder.h"

namespace tavelo::platform {

namespace {

QThreadPool& helpers() {
    // Threads of its own, so reading lines never waits behind pixel work or other tasks.
    static QThreadPool* pool = [] {
        // Never deleted, so no pool destructor runs at exit.
        auto* p = new QThreadPool;
        p->setMaxThreadCount(ocr::TesseractEnginePool::kMaxEngines);
        return p;
    }();
    return *pool;
}

// Anti-aliasing spreads a glyph a pixel beyond the edges the finder sees.
QRect widened(const QRect& line, const QRect& bounds) {
    const int pad = std::max(1, line.height() / 8);
    // A 40-pixel-high line grows by 5 pixels a side, one under 16 by 1.
    return line.adjusted(-pad, -pad, pad, pad) & bounds;
}

// Fractions of the image with the origin at the bottom left: a box at y 10, 20 high, in a
// 100-pixel-high image gets y 0.7.
QRectF normalised(const QRect& box, QSize size) {
    const double w = size.width();
    const double h = size.height();
    return {box.x() / w, (h - (box.y() + box.height())) / h, box.width() / w, box.height() / h};
}

}  // namespace

TesseractTextRecognizer& TesseractTextRecognizer::shared() {
    static TesseractTextRecognizer recognizer;
    return recognizer;
}

std::optional<std::vector<RecognizedTextLine>> TesseractTextRecognizer::recognize(
    const QImage& image) {
    if (image.isNull() || image.width() < 1 || image.height() < 1) {
        return std::vector<RecognizedTextLine>{};
    }
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull()) {
        return std::nullopt;
    }
    const std::vector<QRect> lines = ocr::TextLineFinder::find(grey);
    if (lines.empty()) {
        return std::vector<RecognizedTextLine>{};
    }

    ocr::TesseractEnginePool& engines = ocr::TesseractEnginePool::shared();
    std::vector<QString> texts(lines.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        // Leased at the first usable crop and kept for the thread's later lines.
        std::optional<ocr::TesseractEnginePool::Lease> engine;
        for (std::size_t i = next++; i < lines.size() && !failed; i = next++) {
            const QImage crop = ocr::LineCrop::prepare(grey, lines[i]);
            if (crop.isNull()) {
                continue;
            }
            if (!engine) {
                engine.emplace(engines.acquire());
                if (!*engine) {
                    failed = true;
                    return;
                }
            }
            (*engine)->SetImage(crop.constBits(), crop.width(), crop.height(), 1,
                                int(crop.bytesPerLine()));
            (*engine)->SetSourceResolution(300);
            // Tesseract allocates the text with new[] and leaves freeing it to the caller.
            const std::unique_ptr<char[]> text((*engine)->GetUTF8Text());
            if (text) {
                texts[i] = QString::fromUtf8(text.get()).trimmed();
            }
        }
    };

    // The caller takes one share itself; a single line needs no helper.
    const int helperCount = std::min(engines.capacity(), int(lines.size())) - 1;
    QSemaphore done;
    for (int h = 0; h < helperCount; ++h) {
        helpers().start([&] {
            work();
            done.release();
        });
    }
    work();
    // Helpers use this function's locals by reference, so even a failed run must wait for them.
    done.acquire(helperCount);
    if (failed) {
        return std::nullopt;
    }

    std::vector<RecognizedTextLine> result;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!texts[i].isEmpty()) {
            result.push_back({texts[i], normalised(widened(lines[i], grey.rect()), grey.size())});
        }
    }
    return result;
}

}  // namespace tavelo::platform
