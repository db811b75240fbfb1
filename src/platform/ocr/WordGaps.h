#pragma once

#include <vector>

#include <QImage>

namespace tavelo::platform::ocr {

// What stands between two words the recogniser read on one line, judged from the pixels. The
// recogniser often reads an underscore between two words as a space, which breaks names such as
// sk_live_… apart; the columns between the words tell the two apart: an underscore is ink only at
// the foot of the line.
class WordGaps {
public:
    enum class Gap { space, underscore };

    // `crop` is the prepared line: dark ink on white; only its rows `top` to `bottom`, the line's
    // own, count, since the margin may hold parts of neighbouring lines. `slack` is how far the
    // recogniser's word boxes may be off, in the crop's pixels.
    WordGaps(const QImage& crop, int top, int bottom, int slack);

    // The separator between a word ending at column `leftEnd` and one starting at `rightStart`.
    Gap between(int leftEnd, int rightStart) const;

private:
    std::vector<int> top_;  // per column: the highest ink row, or -1 for an empty column
    int footTop_ = 0;       // rows from here down are the foot of the line
    int slack_;
};

}  // namespace tavelo::platform::ocr
