#pragma once

#include <vector>

#include <QImage>
#include <QRect>

namespace tavelo::styling {

// The visual rows of a screenshot as the eye groups them: a line of text with the cells beside
// it in a table row, and the words a wide gap or a change of colour split from it. The recogniser
// reads these pieces apart; a sensitive value covers the whole row they make, since the rest of
// the row belongs to the same record (the name beside an address).
class VisualRow {
public:
    // `grey` is the screenshot in 8-bit grey; `lines` the boxes of the lines that were read and
    // `marks` every group of glyph-like shapes (short words, dashes in empty cells, bars between
    // cells), all in the screenshot's pixels.
    VisualRow(QImage grey, std::vector<QRect> lines, std::vector<QRect> marks);

    // The row `line` lies in: `line` joined with the pieces beside it on its row, up to a gap too
    // wide for cells of one table or the edge of a pane.
    QRect around(const QRect& line) const;

    // Pieces of one row lie at most this many line heights apart.
    static constexpr int kMaxGapInHeights = 10;

private:
    bool isPaneEdgeBetween(const QRect& band, int left, int right) const;

    QImage grey_;
    std::vector<QRect> pieces_;
};

}  // namespace tavelo::styling
