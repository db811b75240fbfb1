// The entry of the text recogniser's module (libtavelo-tesseract.so), the one symbol it exports.

#include "ocr/tesseract/TesseractTextRecognizer.h"

extern "C" __attribute__((visibility("default"))) tavelo::ocr::TextRecognizer*
tavelo_text_recognizer() {
    return &tavelo::ocr::TesseractTextRecognizer::shared();
}
