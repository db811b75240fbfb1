#pragma once

#include "ocr/TextRecognizer.h"

namespace tavelo::ocr {

// Text recognition with Tesseract 5 and its English model. The screenshot is searched for
// places where lines of text can be; each is cleaned up (dark on white, full contrast, small text
// enlarged) and read as a single line, the lines shared among the cores. A line's box is where
// its glyphs are, widened by a pixel or two so anti-aliased edges are inside it.
class TesseractTextRecognizer : public TextRecognizer {
public:
    // The one recogniser of the process; its engines load on first use and are kept.
    static TesseractTextRecognizer& shared();

    std::optional<std::vector<RecognizedTextLine>> recognize(const QImage& image) override;

private:
    TesseractTextRecognizer() = default;
};

}  // namespace tavelo::ocr
