#pragma once

#include <QImage>
#include <QRect>

namespace tavelo::platform::ocr {

// Turns one candidate line of a grey screenshot into the picture the recogniser reads best: dark
// text on a white ground whatever the theme, full contrast, scaled so its glyphs are about
// kGlyphHeight pixels tall, with a white margin around it.
class LineCrop {
public:
    static QImage prepare(const QImage& grey, const QRect& line);

    static constexpr int kGlyphHeight = 40;
    static constexpr double kMaxScale = 4;
};

}  // namespace tavelo::platform::ocr
