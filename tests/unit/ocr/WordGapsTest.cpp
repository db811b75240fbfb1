#include "ocr/WordGaps.h"

#include <gtest/gtest.h>

#include <QPainter>

using tavelo::ocr::WordGaps;

namespace {

// A prepared line 40 rows high: two "words" as solid blocks from row 5 to row 34, with whatever
// `between` draws in the columns 40 to 59 that separate them.
QImage line(const std::function<void(QPainter&)>& between) {
    QImage image(100, 40, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter p(&image);
    p.fillRect(QRect(0, 5, 40, 30), Qt::black);
    p.fillRect(QRect(60, 5, 40, 30), Qt::black);
    between(p);
    return image;
}

struct Case {
    const char* name;
    std::function<void(QPainter&)> between;
    bool underscore;
    double minShare, maxShare;  // the widest empty stretch, in shares of the line height
};

TEST(WordGaps, tellAnUnderscoreFromASpaceByTheInkBetweenTheWords) {
    const Case cases[] = {
        {"emptyGap", [](QPainter&) {}, false, 0.5, 0.5},
        {"underscoreAcrossTheGap", [](QPainter& p) { p.fillRect(QRect(40, 32, 20, 3), Qt::black); },
         true, 0, 0},
        {"underscoreWithNarrowBearings",
         [](QPainter& p) { p.fillRect(QRect(42, 32, 15, 3), Qt::black); }, true, 0, 0.1},
        {"faintUnderscore",
         [](QPainter& p) { p.fillRect(QRect(41, 33, 18, 2), QColor(150, 150, 150)); }, true, 0,
         0.1},
        {"serifFeetAtBothSides",
         [](QPainter& p) {
             p.fillRect(QRect(40, 32, 3, 3), Qt::black);
             p.fillRect(QRect(57, 32, 3, 3), Qt::black);
         },
         false, 0.35, 0.35},
        {"fullStopThenSpace", [](QPainter& p) { p.fillRect(QRect(41, 31, 4, 4), Qt::black); },
         false, 0.375, 0.375},
        {"hyphen", [](QPainter& p) { p.fillRect(QRect(42, 18, 16, 3), Qt::black); }, false, 0.05,
         0.05},
        {"gapBetweenLetters", [](QPainter& p) { p.fillRect(QRect(46, 5, 14, 30), Qt::black); },
         false, 0.15, 0.15},
    };
    for (const Case& c : cases) {
        const WordGaps gaps(line(c.between), 0, 39, 4);
        const WordGaps::Gap gap = gaps.between(39, 60);
        EXPECT_EQ(gap.underscore, c.underscore) << c.name;
        EXPECT_GE(gap.emptyShare, c.minShare - 1e-9) << c.name;
        EXPECT_LE(gap.emptyShare, c.maxShare + 1e-9) << c.name;
    }
}

// The recogniser's word boxes can overlap, a little where its steps along the line straddle the
// gap, or wildly where it placed a misread symbol far off; the underscore is still found.
TEST(WordGaps, findsTheUnderscoreWhereTheWordBoxesOverlap) {
    const QImage image = line([](QPainter& p) { p.fillRect(QRect(40, 32, 20, 3), Qt::black); });
    const WordGaps gaps(image, 0, 39, 4);
    EXPECT_TRUE(gaps.between(52, 48).underscore);
    EXPECT_TRUE(gaps.between(99, 60).underscore);
    EXPECT_FALSE(WordGaps(line([](QPainter&) {}), 0, 39, 4).between(99, 60).underscore);
}

TEST(WordGaps, onlyTheLinesOwnRowsCount) {
    // A neighbouring line's descender in the margin below must not look like an underscore.
    const QImage image = line([](QPainter& p) { p.fillRect(QRect(40, 37, 20, 3), Qt::black); });
    EXPECT_FALSE(WordGaps(image, 0, 34, 4).between(39, 60).underscore);
}

}  // namespace
