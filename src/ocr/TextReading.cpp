/*
 * Reduces the recogniser's lines to plain strings, either on the calling thread or in a pool task
 * that runs the same function and hands its result to the completion.
 */
#include "ocr/TextReading.h"

#include <QThreadPool>

#include "ocr/TextRecognizerModule.h"

namespace tavelo::ocr {

std::optional<QStringList> readTextLines(const QImage& image) {
    const auto lines = TextRecognizerModule::shared().recognize(image);
    if (!lines) {
        return std::nullopt;
    }
    QStringList text;
    for (const RecognizedTextLine& line : *lines) {
        text << line.text;
    }
    return text;
}

void readTextLinesInBackground(const QImage& image, TextLinesCompletion completion) {
    if (image.isNull()) {
        completion(QStringList());
        return;
    }
    QThreadPool::globalInstance()->start([image, completion = std::move(completion)] {
        std::optional<QStringList> text;
        // An exception must not leave the pool task; caught here, it becomes an absent result and
        // the completion below still runs.
        try {
            text = readTextLines(image);
        } catch (...) {
            text.reset();  // out of memory: nothing was read
        }
        completion(std::move(text));
    });
}

}  // namespace tavelo::ocr
