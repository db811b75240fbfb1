#include "styling/SensitiveTextRedaction.h"

#include <algorithm>

#include <QThreadPool>
#include <QtGlobal>

#include "ocr/TesseractTextRecognizer.h"
#include "styling/RedactionBoxes.h"
#include "styling/SensitivePatterns.h"

namespace tavelo::styling {

namespace {

bool isSensitiveLine(const ocr::RecognizedTextLine& line) {
    // Further readings outvote the first only together: on its own one of them may be the one
    // that went wrong, reading a near miss as the real thing.
    return isSensitiveText(line.text) ||
           2 * std::count_if(line.alternatives.begin(), line.alternatives.end(), isSensitiveText) >
               static_cast<std::ptrdiff_t>(line.alternatives.size());
}

}  // namespace

SensitiveLines findSensitiveLines(const QImage& screenshot, ocr::TextRecognizer& recognizer) {
    std::optional<std::vector<ocr::RecognizedTextLine>> lines;
    try {
        lines = recognizer.recognize(screenshot);
    } catch (...) {
        // A recogniser that throws has read nothing.
        lines.reset();
    }
    if (!lines) {
        return std::nullopt;
    }
    std::vector<QRect> boxes;
    for (const ocr::RecognizedTextLine& line : *lines) {
        if (isSensitiveLine(line)) {
            const QRect box = redactionRect(line.box, screenshot.size());
            if (!box.isEmpty()) {
                boxes.push_back(box);
            }
        }
    }
    return boxes;
}

void findSensitiveLinesInBackground(const QImage& screenshot, SensitiveLinesCompletion completion) {
    findSensitiveLinesInBackground(screenshot, std::move(completion),
                                   ocr::TesseractTextRecognizer::shared());
}

void findSensitiveLinesInBackground(const QImage& screenshot, SensitiveLinesCompletion completion,
                                    ocr::TextRecognizer& recognizer) {
    if (screenshot.isNull()) {
        completion(std::vector<QRect>{});
        return;
    }
    QThreadPool::globalInstance()->start(
        [screenshot, completion = std::move(completion), &recognizer] {
            SensitiveLines boxes;
            try {
                boxes = findSensitiveLines(screenshot, recognizer);
            } catch (...) {
                boxes.reset();  // out of memory: as good as a failed reading
            }
            if (!boxes) {
                qWarning("Text recognition failed; the screenshot is not redacted");
            }
            completion(std::move(boxes));
        });
}

}  // namespace tavelo::styling
