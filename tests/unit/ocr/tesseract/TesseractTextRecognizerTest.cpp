#include "ocr/tesseract/TesseractTextRecognizer.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "support/GuiApplication.h"
#include "support/SubpixelText.h"
#include "support/TextScreenshotScenes.h"

TAVELO_TEST_WITH_GUI_APPLICATION();

using tavelo::ocr::TesseractTextRecognizer;

namespace {

struct EmptyCase {
    const char* name;
    QImage image;
};

QImage filled(int w, int h, QColor color) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

TEST(TesseractTextRecognizer, imagesWithoutTextGiveAnEmptyList) {
    const EmptyCase cases[] = {
        {"null", QImage()},
        {"onePixel", filled(1, 1, Qt::white)},
        {"zeroHeight", QImage(100, 0, QImage::Format_RGB32)},
        {"blank", filled(800, 600, Qt::white)},
        {"allBlack", filled(800, 600, Qt::black)},
        {"longStrip", filled(20000, 10, QColor(0x40, 0x80, 0xC0))},
        {"transparent",
         [] {
             QImage image(300, 100, QImage::Format_ARGB32_Premultiplied);
             image.fill(Qt::transparent);
             return image;
         }()},
    };
    for (const EmptyCase& c : cases) {
        const auto lines = TesseractTextRecognizer::shared().recognize(c.image);
        ASSERT_TRUE(lines) << c.name;
        EXPECT_TRUE(lines->empty()) << c.name;
    }
}

// One dark line and one light line: both are read, in reading order, and their boxes come back
// normalised with the origin at the bottom-left, enclosing the drawn glyphs.
TEST(TesseractTextRecognizer, readsLinesWithNormalisedBottomLeftBoxes) {
    using namespace tavelo::test;
    QImage image(600, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::vector<SceneLine> lines;
    scenes::Writer writer(image, lines);
    writer.write("Settings updated", scenes::font("DejaVu Sans", 16), QColor(0x1D, 0x1D, 0x1F), 30,
                 40);
    QImage dark = image.copy(0, 80, 600, 80);
    dark.fill(QColor(0x1E, 0x1F, 0x22));
    {
        QPainter p(&image);
        p.drawImage(0, 80, dark);
    }
    writer.write("Server 10.0.0.12 online", scenes::font("Liberation Mono", 14),
                 QColor(0xDF, 0xE1, 0xE5), 200, 125);

    const auto read = TesseractTextRecognizer::shared().recognize(image);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ((*read)[0].text, "Settings updated");
    EXPECT_EQ((*read)[1].text, "Server 10.0.0.12 online");
    for (std::size_t i = 0; i < 2; ++i) {
        const QRect truth = lines[i].box;
        const QRectF expected(truth.x() / 600.0, (160.0 - truth.y() - truth.height()) / 160.0,
                              truth.width() / 600.0, truth.height() / 160.0);
        const QRectF box = (*read)[i].box;
        // The box holds the glyphs, widened by at most a few pixels.
        EXPECT_LE(box.left(), expected.left());
        EXPECT_LE(box.top(), expected.top());
        EXPECT_GE(box.right(), expected.right());
        EXPECT_GE(box.bottom(), expected.bottom());
        EXPECT_NEAR(box.width() * 600, expected.width() * 600, 6);
        EXPECT_NEAR(box.height() * 160, expected.height() * 160, 6);
    }
}

// A selection highlight whose edge the descenders touch, with a dark line number on the page
// beside it, and an underlined address as editors show links: both read as drawn, the highlight's
// sides and the underline taken for no letters.
TEST(TesseractTextRecognizer, readsSelectedAndUnderlinedText) {
    using namespace tavelo::test;
    QImage image(700, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::vector<SceneLine> lines;
    scenes::Writer writer(image, lines);
    const QFont mono = scenes::font("DejaVu Sans Mono", 13);
    const QFontMetrics metrics(mono);
    const QString key = "KEY = \"sk_live_4eC39HqLyjWDarjtT1zdp7dcXq\"";
    writer.write("9", mono, QColor(0x20, 0x20, 0x20), 8, 40);
    {
        QPainter p(&image);
        p.fillRect(QRect(QPoint(28, 40 - metrics.ascent() - 2),
                         QPoint(36 + metrics.horizontalAdvance(key), 40 + metrics.descent() - 1)),
                   QColor(0x35, 0x84, 0xE4));
    }
    writer.write(key, mono, Qt::white, 32, 40);
    QFont underlined = scenes::font("DejaVu Sans Mono", 13);
    underlined.setItalic(true);
    underlined.setUnderline(true);
    writer.write("owner: \"ruth.ashworth@northmill.co.uk\"", underlined, QColor(0x1A, 0x7F, 0x37),
                 32, 90);

    const auto read = TesseractTextRecognizer::shared().recognize(image);
    ASSERT_TRUE(read);
    QStringList texts;
    for (const auto& line : *read) {
        texts << line.text;
    }
    const QString all = texts.join('\n');
    EXPECT_TRUE(all.contains("sk_live_4eC39HqLyjWDarjtT1zdp7dcXq", Qt::CaseInsensitive))
        << all.toStdString();
    EXPECT_TRUE(all.contains("ruth.ashworth@northmill.co.uk")) << all.toStdString();
}

struct SubpixelCase {
    const char* name;
    const char* family;
    int pixelSize;  // 11 and 12 px are 8 and 9 pt on a 96 dpi screen
    tavelo::test::SubpixelOrder order;
    QColor ink;
    QColor ground;
};

// Small terminal text with the colour fringes of subpixel rendering, in either channel order, on
// a light and a dark ground.
TEST(TesseractTextRecognizer, readsSmallSubpixelText) {
    using tavelo::test::SubpixelOrder;
    const QColor paper(0xFB, 0xF7, 0xEE), ink(0x3B, 0x3B, 0x3B);
    const QColor night(0x1D, 0x21, 0x28), frost(0xD8, 0xDE, 0xE9);
    const SubpixelCase cases[] = {
        {"rgbLight8pt", "DejaVu Sans Mono", 11, SubpixelOrder::rgb, ink, paper},
        {"bgrLight9pt", "Liberation Mono", 12, SubpixelOrder::bgr, ink, paper},
        {"rgbDark9pt", "DejaVu Sans Mono", 12, SubpixelOrder::rgb, frost, night},
        {"bgrDark8pt", "Liberation Mono", 11, SubpixelOrder::bgr, frost, night},
    };
    const QString text = "eth0 UP 172.18.0.12/16 t.wierzba@kolejka.pl";
    for (const SubpixelCase& c : cases) {
        QImage image(520, 40, QImage::Format_RGB32);
        image.fill(c.ground);
        tavelo::test::drawSubpixelText(
            image, text, tavelo::test::scenes::font(c.family, c.pixelSize), c.ink, 10, 24, c.order);
        const auto read = TesseractTextRecognizer::shared().recognize(image);
        ASSERT_TRUE(read) << c.name;
        ASSERT_EQ(read->size(), 1u) << c.name;
        EXPECT_TRUE(read->front().text.contains("172.18.0.12/16"))
            << c.name << ": " << read->front().text.toStdString();
        EXPECT_TRUE(read->front().text.contains("t.wierzba@kolejka.pl"))
            << c.name << ": " << read->front().text.toStdString();
    }
}

}  // namespace
