#include "ocr/WordGaps.h"

#include <algorithm>

namespace tavelo::ocr {

namespace {

// Anything clearly darker than the white ground is ink: a one-pixel underscore drawn between two
// pixel rows is only half dark in either, and stays so when the line is enlarged.
constexpr int kInk = 192;

}  // namespace

WordGaps::WordGaps(const QImage& crop, int top, int bottom, int slack)
    : lineHeight_(std::max(1, bottom - top + 1)), slack_(std::max(0, slack)) {
    top_.assign(std::size_t(std::max(0, crop.width())), -1);
    int inkTop = crop.height();
    int inkBottom = -1;
    for (int y = std::max(0, top); y <= std::min(bottom, crop.height() - 1); ++y) {
        const uchar* row = crop.constScanLine(y);
        for (int x = 0; x < crop.width(); ++x) {
            if (row[x] < kInk) {
                if (top_[std::size_t(x)] < 0) {
                    top_[std::size_t(x)] = y;
                }
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
            }
        }
    }
    // An underscore lies in the lowest fifth of the line's ink.
    footTop_ = inkBottom - std::max(1, (inkBottom - inkTop + 1) / 5);
}

WordGaps::Gap WordGaps::between(int leftEnd, int rightStart) const {
    const int width = int(top_.size());
    // A box that reaches far past the start of the next word is wrong: the recogniser can place
    // a misread symbol anywhere on the line. The words then meet where the next one starts.
    if (leftEnd > rightStart + slack_) {
        leftEnd = rightStart;
    }
    // The columns between the two word boxes; where the boxes overlap, as the recogniser's steps
    // along the line allow, the few columns around the meeting point.
    int from = leftEnd + 1;
    int to = rightStart;
    if (to - from < slack_) {
        const int middle = (from + to) / 2;
        from = middle - slack_ / 2;
        to = from + slack_;
    }
    from = std::clamp(from, 0, width);
    to = std::clamp(to, from, width);
    // An underscore bridges the gap with ink at the foot only, leaving at most the narrow side
    // bearings of its neighbours empty. A space is mostly empty, even where serifed feet or a
    // full stop reach into it.
    int emptyRun = 0;
    int longestEmptyRun = 0;
    for (int x = from; x < to; ++x) {
        emptyRun = top_[std::size_t(x)] < 0 ? emptyRun + 1 : 0;
        longestEmptyRun = std::max(longestEmptyRun, emptyRun);
    }
    // The stretches of foot-only columns that reach into the gap, measured whole: where the word
    // boxes overlap the gap is narrower than the underscore in it.
    int longestFootRun = 0;
    for (int x = from; x < to; ++x) {
        if (!isFoot(x)) {
            continue;
        }
        int start = x;
        while (start > 0 && isFoot(start - 1)) {
            --start;
        }
        int end = x;
        while (end + 1 < width && isFoot(end + 1)) {
            ++end;
        }
        longestFootRun = std::max(longestFootRun, end - start + 1);
        x = end;
    }
    // An underscore is as wide as a letter or more.
    if (longestFootRun >= lineHeight_ / 4 && longestFootRun >= 2 * longestEmptyRun) {
        return {true, double(longestEmptyRun) / lineHeight_};
    }
    // The word boxes are only roughly where the glyphs end, so the widest empty stretch is looked
    // for a little beyond them as well; letters there are part of the same words.
    const int reach = lineHeight_ / 4;
    emptyRun = 0;
    for (int x = std::max(0, from - reach); x < std::min(width, to + reach); ++x) {
        emptyRun = top_[std::size_t(x)] < 0 ? emptyRun + 1 : 0;
        longestEmptyRun = std::max(longestEmptyRun, emptyRun);
    }
    return {false, double(longestEmptyRun) / lineHeight_};
}

bool WordGaps::isFoot(int x) const {
    return top_[std::size_t(x)] >= footTop_;
}

}  // namespace tavelo::ocr
