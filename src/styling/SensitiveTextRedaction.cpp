#include "styling/SensitiveTextRedaction.h"

#include <algorithm>
#include <vector>

#include <QThreadPool>
#include <QtGlobal>

#include "ocr/TesseractTextRecognizer.h"
#include "styling/RedactionBoxes.h"
#include "styling/SensitivePatterns.h"

namespace tavelo::styling {

std::optional<QImage> redactedCopyIfRecognized(const QImage& image, Color color,
                                               ocr::TextRecognizer& recognizer) {
    std::optional<std::vector<ocr::RecognizedTextLine>> lines;
    try {
        lines = recognizer.recognize(image);
    } catch (...) {
        // A recogniser that throws has read nothing.
        lines.reset();
    }
    if (!lines) {
        return std::nullopt;
    }
    std::vector<QRectF> boxes;
    for (const ocr::RecognizedTextLine& line : *lines) {
        // Further readings outvote the first only together: on its own one of them may be
        // the one that went wrong, reading a near miss as the real thing.
        if (isSensitiveText(line.text) ||
            2 * std::count_if(line.alternatives.begin(), line.alternatives.end(), isSensitiveText) >
                line.alternatives.size()) {
            boxes.push_back(line.box);
        }
    }
    return drawRedactionBoxes(image, boxes, color);
}

void redactSensitiveRegions(const QImage& image, Color color, RedactionCompletion completion) {
    redactSensitiveRegions(image, color, std::move(completion),
                           ocr::TesseractTextRecognizer::shared());
}

void redactSensitiveRegions(const QImage& image, Color color, RedactionCompletion completion,
                            ocr::TextRecognizer& recognizer) {
    if (image.isNull()) {
        completion(std::nullopt);
        return;
    }
    QThreadPool::globalInstance()->start(
        [image, color, completion = std::move(completion), &recognizer] {
            std::optional<QImage> result;
            try {
                // When recognition fails the copy goes out unboxed; the log says so, since the
                // picture alone looks like one with nothing to cover.
                std::optional<QImage> boxed = redactedCopyIfRecognized(image, color, recognizer);
                if (!boxed) {
                    qWarning("Text recognition failed; the image is shown without redaction boxes");
                }
                QImage copy = boxed ? std::move(*boxed) : drawRedactionBoxes(image, {}, color);
                if (!copy.isNull()) {
                    result = std::move(copy);
                }
            } catch (...) {
                // Out of memory while painting: the result is absent, but it is still delivered.
            }
            completion(std::move(result));
        });
}

}  // namespace tavelo::styling
