#include "platform/ocr/WordGaps.h"

#include <algorithm>

namespace tavelo::platform::ocr {

namespace {

constexpr int kInk = 128;

}  // namespace

WordGaps::WordGaps(const QImage& crop, int top, int bottom, int slack)
    : slack_(std::max(0, slack)) {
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
    // The columns between the two word boxes; where the boxes overlap, as the recogniser's steps
    // along the line allow, the few columns around the meeting point.
    int from = leftEnd + 1;
    int to = rightStart;
    if (to - from < slack_) {
        const int middle = (from + to) / 2;
        from = middle - slack_ / 2;
        to = from + slack_;
    }
    from = std::clamp(from, 0, int(top_.size()));
    to = std::clamp(to, from, int(top_.size()));
    // An underscore bridges the gap with ink at the foot only, leaving at most the narrow side
    // bearings of its neighbours empty. A space is mostly empty, even where serifed feet or a
    // full stop reach into it.
    int footRun = 0;
    int longestFootRun = 0;
    int emptyRun = 0;
    int longestEmptyRun = 0;
    for (int x = from; x < to; ++x) {
        const int top = top_[std::size_t(x)];
        emptyRun = top < 0 ? emptyRun + 1 : 0;
        footRun = top >= footTop_ ? footRun + 1 : 0;
        longestEmptyRun = std::max(longestEmptyRun, emptyRun);
        longestFootRun = std::max(longestFootRun, footRun);
    }
    return longestFootRun >= 2 && longestFootRun >= 2 * longestEmptyRun ? Gap::underscore
                                                                        : Gap::space;
}

}  // namespace tavelo::platform::ocr
