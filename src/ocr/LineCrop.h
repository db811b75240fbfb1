#pragma once

#include <QImage>
#include <QRect>

namespace tavelo::ocr {

// Turns one candidate line of a grey screenshot into the picture the recogniser reads best: dark
// text on a white ground whatever the theme, full contrast, scaled so its glyphs are about
// the layout's glyph height, with a white margin around it.
class LineCrop {
public:
    struct Prepared {
        QImage image;  // null when the line has no contrast
        double scale = 1;
        int lineTop = 0;  // the rows of the line's own box within the image
        int lineBottom = -1;
    };
    // How a line is laid out for the recogniser; further readings of a doubtful line use other
    // values than the first, so that they are not misled the same way.
    struct Layout {
        int glyphHeight;
        int endPadding;  // white columns at either end, after scaling
    };
    static constexpr Layout kFirstReading{40, 12};
    // Larger, and with wider white ends, which stop the recogniser adding a character at the end.
    static constexpr Layout kOtherReadings[] = {{46, 12}, {40, 32}, {52, 24}};

    static Prepared prepare(const QImage& grey, const QRect& line, Layout layout = kFirstReading);

    static constexpr double kMaxScale = 4;
    static constexpr int kMaxWidth = 16000;
};

}  // namespace tavelo::ocr
