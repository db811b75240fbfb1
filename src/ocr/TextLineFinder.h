#pragma once

#include <vector>

#include <QImage>
#include <QRect>

namespace tavelo::ocr {

// Finds where lines of text can be in a screenshot, so recognition reads only those places and
// reads each as one line. Text shows as clusters of small, dense, sharp-edged shapes that sit
// side by side at one height; panels, frames, rules and smooth gradients do not.
class TextLineFinder {
public:
    enum class Which {
        Readable,  // long and tall enough to hold one of the sought texts
        All,       // with every short mark too: a dash in an empty cell, a two-letter word
    };

    // The boxes (top-left origin, pixels) of the candidate lines of an 8-bit grey image, top to
    // bottom, then left to right. Each box is the tight box of the shapes that make up the line.
    static std::vector<QRect> find(const QImage& grey, Which which = Which::Readable);

    // The grey difference between neighbouring pixels that counts as an edge of a glyph.
    static constexpr int kEdgeContrast = 28;
    // Glyph shapes taller than this are not text of interface size (up to about 48 px type).
    static constexpr int kMaxGlyphHeight = 64;
};

}  // namespace tavelo::ocr
