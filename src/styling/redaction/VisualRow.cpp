#include "styling/redaction/VisualRow.h"

#include <algorithm>
#include <cstdlib>

#include "ocr/TextLineFinder.h"

namespace tavelo::styling {

namespace {

// Two boxes on one visual row: they share most of the smaller one's height.
bool onSameRow(const QRect& a, const QRect& b) {
    const int overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
    return overlap >= 0.6 * std::min(a.height(), b.height());
}

}  // namespace

VisualRow::VisualRow(QImage grey, std::vector<QRect> lines, std::vector<QRect> marks)
    : grey_(std::move(grey)), pieces_(std::move(lines)) {
    pieces_.insert(pieces_.end(), marks.begin(), marks.end());
    std::erase_if(pieces_, [](const QRect& r) { return r.isEmpty(); });
}

QRect VisualRow::around(const QRect& line) const {
    std::vector<QRect> beside;
    for (const QRect& piece : pieces_) {
        if (onSameRow(line, piece)) {
            beside.push_back(piece);
        }
    }
    std::sort(beside.begin(), beside.end(),
              [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    const int maxGap = kMaxGapInHeights * line.height();
    QRect row = line;
    for (bool grew = true; grew;) {
        grew = false;
        for (const QRect& piece : beside) {
            if (row.contains(piece)) {
                continue;
            }
            const bool onRight = piece.left() > row.right();
            const bool onLeft = piece.right() < row.left();
            const int gap = onRight  ? piece.left() - row.right() - 1
                            : onLeft ? row.left() - piece.right() - 1
                                     : 0;
            if (gap > maxGap) {
                continue;
            }
            if (gap > 0 && isPaneEdgeBetween(line, onRight ? row.right() + 1 : piece.right() + 1,
                                             onRight ? piece.left() - 1 : row.left() - 1)) {
                continue;
            }
            row |= piece;
            grew = true;
        }
    }
    return row;
}

// A pane ends the row where, between two pieces, the ground changes (a sidebar of another
// colour) or an upright rule runs well above and below the row (a split between editors or
// terminal panes).
bool VisualRow::isPaneEdgeBetween(const QRect& band, int left, int right) const {
    const QRect bounds = grey_.rect();
    left = std::max(left, 0);
    right = std::min(right, bounds.right() - 1);
    if (grey_.isNull() || left > right) {
        return false;
    }
    const int reach = band.height();
    const int top = std::max(0, band.top() - reach);
    const int bottom = std::min(bounds.bottom(), band.bottom() + reach);
    const int middle = std::clamp((band.top() + band.bottom()) / 2, 0, bounds.bottom());
    const uchar* middleRow = grey_.constScanLine(middle);
    if (std::abs(middleRow[left] - middleRow[right]) >= ocr::TextLineFinder::kEdgeContrast) {
        // Different ground at the two ends of the gap: only an edge if it holds above and below.
        int differing = 0;
        for (int y = top; y <= bottom; ++y) {
            const uchar* row = grey_.constScanLine(y);
            differing += std::abs(row[left] - row[right]) >= ocr::TextLineFinder::kEdgeContrast;
        }
        if (differing == bottom - top + 1) {
            return true;
        }
    }
    for (int x = left; x <= right; ++x) {
        bool rule = true;
        for (int y = top; y <= bottom && rule; ++y) {
            const uchar* row = grey_.constScanLine(y);
            rule = std::abs(row[x + 1] - row[x]) >= ocr::TextLineFinder::kEdgeContrast;
        }
        if (rule) {
            return true;
        }
    }
    return false;
}

}  // namespace tavelo::styling
