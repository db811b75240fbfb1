#include "styling/SensitiveTextRedaction.h"

#include <algorithm>

#include <QThreadPool>
#include <QtGlobal>

#include "ocr/Greyscale.h"
#include "ocr/TextLineFinder.h"
#include "ocr/TextRecognizerModule.h"
#include "styling/RedactionBoxes.h"
#include "styling/SensitivePatterns.h"
#include "styling/VisualRow.h"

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
    std::vector<QRect> rects;
    for (const ocr::RecognizedTextLine& line : *lines) {
        rects.push_back(redactionRect(line.box, screenshot.size()));
    }
    std::optional<VisualRow> rows;
    std::vector<QRect> boxes;
    for (std::size_t i = 0; i < lines->size(); ++i) {
        if (rects[i].isEmpty() || !isSensitiveLine((*lines)[i])) {
            continue;
        }
        if (!rows) {
            // Only a screenshot with something to cover pays for finding the rest of its rows.
            QImage grey = ocr::Greyscale::of(screenshot);
            std::vector<QRect> marks =
                ocr::TextLineFinder::find(grey, ocr::TextLineFinder::Which::All);
            rows.emplace(std::move(grey), rects, std::move(marks));
        }
        const QRect box = rows->around(rects[i]);
        if (std::find(boxes.begin(), boxes.end(), box) == boxes.end()) {
            boxes.push_back(box);
        }
    }
    return boxes;
}

void findSensitiveLinesInBackground(const QImage& screenshot, SensitiveLinesCompletion completion) {
    findSensitiveLinesInBackground(screenshot, std::move(completion),
                                   ocr::TextRecognizerModule::shared());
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
