#include "ocr/TextLineFinder.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "support/GuiApplication.h"
#include "support/TextScreenshotScenes.h"

TAVELO_TEST_WITH_GUI_APPLICATION();

using tavelo::ocr::TextLineFinder;
using tavelo::test::SceneLine;
namespace scenes = tavelo::test::scenes;

namespace {

QImage greyOf(const QImage& image) {
    return image.convertToFormat(QImage::Format_Grayscale8);
}

bool contains(const QRect& outer, const QRect& inner, int tolerance) {
    return outer.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(inner);
}

// Columns of a form and lines stacked closely each come out as a line of their own, enclosing
// all the drawn glyphs; the panel, its frame and a rule across it are no text.
TEST(TextLineFinder, findsEachLineOfAFormApartFromFramesAndRules) {
    QImage image(600, 200, QImage::Format_RGB32);
    image.fill(QColor(0xF2, 0xF2, 0xF7));
    {
        QPainter p(&image);
        p.setPen(QColor(0xD1, 0xD1, 0xD6));
        p.drawRect(10, 10, 580, 180);
        p.fillRect(20, 100, 560, 1, QColor(0xA0, 0xA0, 0xA0));
    }
    std::vector<SceneLine> lines;
    scenes::Writer writer(image, lines);
    const QColor ink(0x1D, 0x1D, 0x1F);
    const QFont font = scenes::font("DejaVu Sans", 14);
    writer.write("Email:", font, ink, 30, 50);
    writer.write("gina.lopez@example.com", font, ink, 200, 50);
    writer.write("Phone:", font, ink, 30, 68);
    writer.write("+1 (555) 010-4477", font, ink, 200, 68);
    // Underscores below a line with no descenders, clear of the letters beside them.
    writer.write("sk_live_51HBKd0ZtR4mA8c3Xw9", font, ink, 200, 86);
    writer.write("Reply by Friday, thanks", scenes::font("Liberation Serif", 18), ink, 30, 150);

    const std::vector<QRect> found = TextLineFinder::find(greyOf(image));
    ASSERT_EQ(found.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(contains(found[i], lines[i].box, 1))
            << lines[i].text.toStdString() << " found at " << found[i].x() << "," << found[i].y()
            << " " << found[i].width() << "x" << found[i].height();
        EXPECT_LE(found[i].height(), lines[i].box.height() + 2) << lines[i].text.toStdString();
    }
}

TEST(TextLineFinder, findsNothingInFlatOrSmoothImages) {
    QImage gradient(400, 300, QImage::Format_Grayscale8);
    for (int y = 0; y < 300; ++y) {
        std::fill_n(gradient.scanLine(y), 400, uchar(y * 255 / 299));
    }
    QImage flat(400, 300, QImage::Format_Grayscale8);
    flat.fill(0);
    EXPECT_TRUE(TextLineFinder::find(gradient).empty());
    EXPECT_TRUE(TextLineFinder::find(flat).empty());
    EXPECT_TRUE(TextLineFinder::find(QImage()).empty());
}

}  // namespace
