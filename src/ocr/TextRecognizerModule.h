#pragma once

#include "ocr/TextRecognizer.h"

namespace tavelo::ocr {

// The recogniser of the process, from the module that holds Tesseract and its libraries,
// loaded on first use so that only what reads text pays for loading them.
class TextRecognizerModule {
public:
    // The module's recogniser; when the module cannot be loaded, one that fails every
    // recognition (after logging why once), so nothing is taken as read that was not.
    static TextRecognizer& shared();
};

}  // namespace tavelo::ocr
