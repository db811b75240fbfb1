#pragma once

#include <QImage>
#include <QRect>

namespace tavelo::platform::ocr {

// Turns one candidate line of a grey screenshot into the picture the recogniser reads best: dark
// text on a white ground whatever the theme, full contrast, scaled so its glyphs are about
// kGlyphHeight pixels tall, with a white margin around it.
class LineCrop {
public:
    struct Prepared {
        QImage image;  // null when the line has no contrast
        double scale = 1;
        int lineTop = 0;  // the rows of the line's own box within the image
        int lineBottom = -1;
    };
    static Prepared prepare(const QImage& grey, const QRect& line, int glyphHeight = kGlyphHeight);

    static constexpr int kGlyphHeight = 40;
    // For a second reading of a doubtful line: other misreadings than at the first scale.
    static constexpr int kSecondGlyphHeight = 46;
    static constexpr double kMaxScale = 4;
    static constexpr int kMaxWidth = 16000;
};

}  // namespace tavelo::platform::ocr
