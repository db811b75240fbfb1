/*
 * Picks the recogniser on first use: the one the resolved entry function returns, or a fallback
 * whose readings all fail.
 */
#include "ocr/TextRecognizerModule.h"

#include <QtGlobal>

#include "platform/process/ProgramModule.h"

namespace tavelo::ocr {
namespace {

class MissingTextRecognizer : public TextRecognizer {
public:
    std::optional<std::vector<RecognizedTextLine>> recognize(const QImage&) override {
        return std::nullopt;
    }
};

TextRecognizer& load() {
    QString error;
    using Entry = TextRecognizer* (*)();
    const auto entry = reinterpret_cast<Entry>(
        platform::ProgramModule::resolve("tesseract", "tavelo_text_recognizer", &error));
    if (entry != nullptr) {
        return *entry();
    }
    qWarning("Text recognition is unavailable: %s", qUtf8Printable(error));
    static MissingTextRecognizer missing;
    return missing;
}

}  // namespace

TextRecognizer& TextRecognizerModule::shared() {
    // Initialised once even when threads race here, so a failed lookup is not retried and the
    // fallback stays until the program ends.
    static TextRecognizer& recognizer = load();
    return recognizer;
}

}  // namespace tavelo::ocr
