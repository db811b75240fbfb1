#pragma once

#include <vector>

#include <QImage>

namespace tavelo::ocr {

// What stands between two words the recogniser read on one line, judged from the pixels.
//
// Without dictionaries the recogniser often breaks random-looking names (keys, addresses) apart:
// it reads an underscore as a space, and it starts a new word at the narrow gap beside an "l" or a
// full stop. The columns between the words tell these apart: an underscore is ink only at the
// foot of the line, and a real space is an empty stretch wider than the gaps between letters.
class WordGaps {
public:
    struct Gap {
        bool underscore = false;  // ink at the foot of the line only
        // The widest empty stretch of columns, as a share of the line's height: spaces measure
        // about a quarter and more, the gaps between letters of one word less.
        double emptyShare = 1;
    };

    // `crop` is the prepared line: dark ink on white; only its rows `top` to `bottom`, the line's
    // own, count, since the margin may hold parts of neighbouring lines. `slack` is how far the
    // recogniser's word boxes may be off, in the crop's pixels.
    WordGaps(const QImage& crop, int top, int bottom, int slack);

    // The separator between a word ending at column `leftEnd` and one starting at `rightStart`.
    Gap between(int leftEnd, int rightStart) const;

private:
    bool isFoot(int x) const;  // ink in the column, all of it at the foot of the line

    std::vector<int> top_;  // per column: the highest ink row, or -1 for an empty column
    int footTop_ = 0;       // rows from here down are the foot of the line
    int lineHeight_ = 1;
    int slack_;
};

}  // namespace tavelo::ocr
