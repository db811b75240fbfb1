#include "ocr/TextLineFinder.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>

namespace tavelo::ocr {

namespace {

// A horizontal run of edge pixels in one row; runs that touch (8-connected) form a shape.
struct Run {
    int y;
    int x0;
    int x1;  // inclusive
};

struct Shape {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive
    int pixels = 0;
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

struct Line {
    int x0, y0, x1, y1;  // inclusive
    int glyphHeight;     // tallest shape in the line
    int shapes;
    // The rows of the line's shapes other than straight upright bars; a highlight's sides are
    // such bars, taller than the glyphs they frame (-1 when the line has only bars).
    int coreY0 = -1, coreY1 = -1;
    int height() const { return y1 - y0 + 1; }
    int width() const { return x1 - x0 + 1; }
};

int find(std::vector<int>& parent, int i) {
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

void unite(std::vector<int>& parent, int a, int b) {
    a = find(parent, a);
    b = find(parent, b);
    if (a != b) {
        parent[std::max(a, b)] = std::min(a, b);
    }
}

// A straight horizontal edge longer than this is the border of a highlight, an underline or a
// rule, not a glyph stroke; where a descender touches it, it would weld the glyphs of a whole line
// into one shape.
constexpr int kMaxStrokeLength = TextLineFinder::kMaxGlyphHeight;

// The runs of pixels that differ from their right or lower neighbour by at least the edge
// contrast, row by row, leaving out long straight horizontal edges.
std::vector<Run> edgeRuns(const QImage& grey) {
    std::vector<Run> runs;
    const int w = grey.width();
    const int h = grey.height();
    std::vector<uchar> across(w), down(w);
    for (int y = 0; y < h; ++y) {
        const uchar* row = grey.constScanLine(y);
        const uchar* below = y + 1 < h ? grey.constScanLine(y + 1) : row;
        for (int x = 0; x < w; ++x) {
            const int right = x + 1 < w ? row[x + 1] : row[x];
            across[x] = std::abs(right - row[x]) >= TextLineFinder::kEdgeContrast;
            down[x] = std::abs(below[x] - row[x]) >= TextLineFinder::kEdgeContrast;
        }
        for (int x = 0; x < w;) {
            if (!down[x]) {
                ++x;
                continue;
            }
            int end = x;
            while (end < w && down[end]) {
                ++end;
            }
            if (end - x > kMaxStrokeLength) {
                std::fill(down.begin() + x, down.begin() + end, uchar(0));
            }
            x = end;
        }
        int start = -1;
        for (int x = 0; x < w; ++x) {
            const bool edge = across[x] || down[x];
            if (edge && start < 0) {
                start = x;
            } else if (!edge && start >= 0) {
                runs.push_back({y, start, x - 1});
                start = -1;
            }
        }
        if (start >= 0) {
            runs.push_back({y, start, w - 1});
        }
    }
    return runs;
}

std::vector<Shape> shapesOf(const std::vector<Run>& runs) {
    std::vector<int> parent(runs.size());
    std::iota(parent.begin(), parent.end(), 0);
    // Runs are ordered by row, then x; walk the previous row's runs beside the current row's.
    std::size_t previousBegin = 0, previousEnd = 0;
    std::size_t i = 0;
    while (i < runs.size()) {
        const int y = runs[i].y;
        std::size_t rowEnd = i;
        while (rowEnd < runs.size() && runs[rowEnd].y == y) {
            ++rowEnd;
        }
        const bool previousIsAbove = previousEnd > previousBegin && runs[previousBegin].y == y - 1;
        if (previousIsAbove) {
            std::size_t p = previousBegin;
            for (std::size_t c = i; c < rowEnd; ++c) {
                while (p < previousEnd && runs[p].x1 < runs[c].x0 - 1) {
                    ++p;
                }
                for (std::size_t q = p; q < previousEnd && runs[q].x0 <= runs[c].x1 + 1; ++q) {
                    unite(parent, int(c), int(q));
                }
            }
        }
        previousBegin = i;
        previousEnd = rowEnd;
        i = rowEnd;
    }
    std::vector<int> shapeOfRoot(runs.size(), -1);
    std::vector<Shape> shapes;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const int root = find(parent, int(r));
        if (shapeOfRoot[root] < 0) {
            shapeOfRoot[root] = int(shapes.size());
            shapes.push_back({runs[r].x0, runs[r].y, runs[r].x1, runs[r].y, 0});
        }
        Shape& s = shapes[shapeOfRoot[root]];
        s.x0 = std::min(s.x0, runs[r].x0);
        s.x1 = std::max(s.x1, runs[r].x1);
        s.y0 = std::min(s.y0, runs[r].y);
        s.y1 = std::max(s.y1, runs[r].y);
        s.pixels += runs[r].x1 - runs[r].x0 + 1;
    }
    return shapes;
}

// Shapes that cannot be part of a glyph: tall things, long rules, the outlines of panels and
// buttons (large and hollow).
bool isGlyphLike(const Shape& s) {
    const int w = s.width();
    const int h = s.height();
    if (h > TextLineFinder::kMaxGlyphHeight) {
        return false;
    }
    if (h <= 4 && w > 48) {
        return false;
    }
    if (h > 18 && w > 2 * h && s.pixels < 0.15 * double(w) * h) {
        return false;
    }
    return true;
}

// A straight upright stroke one or two pixels wide: the side of a highlight or a frame, or a bar
// glyph. It joins a line but does not set how tall it is.
bool isBar(const Shape& s) {
    return s.width() <= 2 && s.height() >= 6 && s.pixels >= 0.9 * s.width() * s.height();
}

int verticalOverlap(int a0, int a1, int b0, int b1) {
    return std::min(a1, b1) - std::max(a0, b0) + 1;
}

std::vector<Line> groupIntoLines(std::vector<Shape> shapes) {
    std::sort(shapes.begin(), shapes.end(),
              [](const Shape& a, const Shape& b) { return a.x0 < b.x0; });
    std::vector<Line> lines;
    for (const Shape& s : shapes) {
        int best = -1;
        int bestOverlap = 0;
        for (int i = int(lines.size()) - 1; i >= 0; --i) {
            const Line& l = lines[i];
            // A gap of about one glyph height still separates words, not columns.
            const int gap = s.x0 - l.x1 - 1;
            const int maxGap = std::max(4, l.glyphHeight * 6 / 5);
            if (gap > maxGap) {
                continue;
            }
            const int overlap = verticalOverlap(l.y0, l.y1, s.y0, s.y1);
            if (2 * overlap < std::min(l.height(), s.height())) {
                continue;
            }
            // Two rows of text stacked would make the line much taller than its tallest glyph.
            const int united = std::max(l.y1, s.y1) - std::min(l.y0, s.y0) + 1;
            if (2 * united > 3 * std::max(l.glyphHeight, s.height()) + 2) {
                continue;
            }
            if (overlap > bestOverlap) {
                best = i;
                bestOverlap = overlap;
            }
        }
        if (best < 0) {
            lines.push_back({s.x0, s.y0, s.x1, s.y1, s.height(), 1});
        } else {
            Line& l = lines[best];
            l.x0 = std::min(l.x0, s.x0);
            l.x1 = std::max(l.x1, s.x1);
            l.y0 = std::min(l.y0, s.y0);
            l.y1 = std::max(l.y1, s.y1);
            l.glyphHeight = std::max(l.glyphHeight, s.height());
            ++l.shapes;
        }
        if (!isBar(s)) {
            Line& l = best < 0 ? lines.back() : lines[best];
            l.coreY0 = l.coreY0 < 0 ? s.y0 : std::min(l.coreY0, s.y0);
            l.coreY1 = std::max(l.coreY1, s.y1);
        }
    }
    return lines;
}

// Dots over i and j, accents and other marks that sit just above or below a line's glyphs
// without touching them join that line; so do underscores, which sit below the baseline, often
// clear of the letters beside them.
void attachMarks(std::vector<Line>& lines) {
    std::vector<bool> merged(lines.size(), false);
    for (std::size_t m = 0; m < lines.size(); ++m) {
        const Line mark = lines[m];
        const bool flat = mark.width() > mark.height() * 4;
        if (mark.shapes > 2) {
            continue;
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            Line& l = lines[i];
            if (i == m || merged[i] || l.shapes < 2 || mark.height() * 2 > l.glyphHeight) {
                continue;
            }
            if (flat && (mark.height() * 4 > l.glyphHeight || 2 * mark.y0 < l.y0 + l.y1)) {
                continue;
            }
            const int reach = l.glyphHeight / 2;
            if (mark.x0 >= l.x0 && mark.x1 <= l.x1 && mark.y1 >= l.y0 - reach &&
                mark.y0 <= l.y1 + reach) {
                l.y0 = std::min(l.y0, mark.y0);
                l.y1 = std::max(l.y1, mark.y1);
                if (l.coreY0 >= 0) {
                    l.coreY0 = std::min(l.coreY0, mark.y0);
                    l.coreY1 = std::max(l.coreY1, mark.y1);
                }
                merged[m] = true;
                break;
            }
        }
    }
    std::vector<Line> kept;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!merged[i]) {
            kept.push_back(lines[i]);
        }
    }
    lines = std::move(kept);
}

}  // namespace

std::vector<QRect> TextLineFinder::find(const QImage& grey, Which which) {
    if (grey.isNull() || grey.width() < 2 || grey.height() < 2) {
        return {};
    }
    std::vector<Shape> shapes = shapesOf(edgeRuns(grey));
    std::erase_if(shapes, [](const Shape& s) { return !isGlyphLike(s); });
    std::vector<Line> lines = groupIntoLines(std::move(shapes));
    attachMarks(lines);

    std::vector<QRect> boxes;
    for (const Line& l : lines) {
        // Lines too small to read or too short to hold any of the sought texts are left out;
        // the shortest, an address like 1.1.1.1, is several glyph heights wide.
        if (which == Which::Readable && (l.glyphHeight < 5 || l.width() < 2 * l.glyphHeight)) {
            continue;
        }
        const bool hasCore = l.coreY0 >= 0;
        boxes.emplace_back(QPoint(l.x0, hasCore ? l.coreY0 : l.y0),
                           QPoint(l.x1, hasCore ? l.coreY1 : l.y1));
    }
    std::sort(boxes.begin(), boxes.end(), [](const QRect& a, const QRect& b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    return boxes;
}

}  // namespace tavelo::ocr
