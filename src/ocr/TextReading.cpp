#include "ocr/TextReading.h"

#include <QThreadPool>

#include "ocr/TesseractTextRecognizer.h"

namespace tavelo::ocr {

void readTextLinesInBackground(const QImage& image, TextLinesCompletion completion) {
    if (image.isNull()) {
        completion(QStringList());
        return;
    }
    QThreadPool::globalInstance()->start([image, completion = std::move(completion)] {
        std::optional<QStringList> text;
        try {
            if (const auto lines = TesseractTextRecognizer::shared().recognize(image)) {
                text.emplace();
                for (const RecognizedTextLine& line : *lines) {
                    text->append(line.text);
                }
            }
        } catch (...) {
            text.reset();  // out of memory: nothing was read
        }
        completion(std::move(text));
    });
}

}  // namespace tavelo::ocr
