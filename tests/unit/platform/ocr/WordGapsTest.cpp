#include "platform/ocr/WordGaps.h"

#include <gtest/gtest.h>

#include <QPainter>

using tavelo::platform::ocr::WordGaps;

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
    WordGaps::Gap expected;
};

TEST(WordGaps, tellAnUnderscoreFromASpaceByTheInkBetweenTheWords) {
    const Case cases[] = {
        {"emptyGap", [](QPainter&) {}, WordGaps::Gap::space},
        {"underscoreAcrossTheGap", [](QPainter& p) { p.fillRect(QRect(40, 32, 20, 3), Qt::black); },
         WordGaps::Gap::underscore},
        {"underscoreWithNarrowBearings",
         [](QPainter& p) { p.fillRect(QRect(42, 32, 15, 3), Qt::black); },
         WordGaps::Gap::underscore},
        {"serifFeetAtBothSides",
         [](QPainter& p) {
             p.fillRect(QRect(40, 32, 3, 3), Qt::black);
             p.fillRect(QRect(57, 32, 3, 3), Qt::black);
         },
         WordGaps::Gap::space},
        {"fullStopThenSpace", [](QPainter& p) { p.fillRect(QRect(41, 31, 4, 4), Qt::black); },
         WordGaps::Gap::space},
        {"hyphen", [](QPainter& p) { p.fillRect(QRect(42, 18, 16, 3), Qt::black); },
         WordGaps::Gap::space},
    };
    for (const Case& c : cases) {
        const WordGaps gaps(line(c.between), 0, 39, 4);
        EXPECT_EQ(gaps.between(39, 60), c.expected) << c.name;
    }
}

TEST(WordGaps, onlyTheLinesOwnRowsCount) {
    // A neighbouring line's descender in the margin below must not look like an underscore.
    const QImage image = line([](QPainter& p) { p.fillRect(QRect(40, 37, 20, 3), Qt::black); });
    EXPECT_EQ(WordGaps(image, 0, 34, 4).between(39, 60), WordGaps::Gap::space);
}

}  // namespace
