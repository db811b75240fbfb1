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

// Cells of one table row lie at most this many line heights apart.
constexpr int kMaxCellGapInHeights = 6;

// Two boxes on one visual row: they share most of the smaller one's height.
bool onSameRow(const QRect& a, const QRect& b) {
    const int overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
    return overlap >= 0.6 * std::min(a.height(), b.height());
}

// Line i with every line the recogniser found beside it on its row. It splits a table row into
// cells and a line at wide gaps; the rest of the row belongs to the same record (the name beside
// an address), so it goes too. A gap of many line heights is another pane, and ends the row.
QRect wholeRow(const std::vector<QRect>& lines, std::size_t i) {
    QRect row = lines[i];
    for (bool grew = true; grew;) {
        grew = false;
        for (const QRect& other : lines) {
            if (other.isEmpty() || row.contains(other) || !onSameRow(lines[i], other)) {
                continue;
            }
            const int gap = std::max(other.left() - row.right(), row.left() - other.right());
            if (gap <= kMaxCellGapInHeights * lines[i].height()) {
                row |= other;
                grew = true;
            }
        }
    }
    return row;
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
    std::vector<QRect> boxes;
    for (std::size_t i = 0; i < lines->size(); ++i) {
        if (rects[i].isEmpty() || !isSensitiveLine((*lines)[i])) {
            continue;
        }
        const QRect box = wholeRow(rects, i);
        if (std::find(boxes.begin(), boxes.end(), box) == boxes.end()) {
            boxes.push_back(box);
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
