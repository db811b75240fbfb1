#include "styling/redaction/SensitivePatterns.h"
#include "styling/redaction/SensitiveTextRedaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>

#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

#include "ocr/tesseract/TesseractTextRecognizer.h"
#include "styling/redaction/RedactionBoxes.h"
#include "support/GuiApplication.h"
#include "support/PixelAssertions.h"
#include "support/TextScreenshotScenes.h"

TAVELO_TEST_WITH_GUI_APPLICATION();

using tavelo::ocr::RecognizedTextLine;
using tavelo::styling::Color;
using tavelo::styling::findSensitiveLines;
using tavelo::styling::findSensitiveLinesInBackground;

namespace {

// Hands back fixed lines, or fails, as a recogniser would.
class FixedRecognizer : public tavelo::ocr::TextRecognizer {
public:
    enum class Mode { lines, error, exception };
    explicit FixedRecognizer(std::vector<RecognizedTextLine> lines, Mode mode = Mode::lines)
        : lines_(std::move(lines)), mode_(mode) {}

    std::optional<std::vector<RecognizedTextLine>> recognize(const QImage&) override {
        if (mode_ == Mode::exception) {
            throw std::runtime_error("engine broke");
        }
        if (mode_ == Mode::error) {
            return std::nullopt;
        }
        return lines_;
    }

private:
    std::vector<RecognizedTextLine> lines_;
    Mode mode_;
};

struct Outcome {
    tavelo::styling::SensitiveLines boxes;
    int calls = 0;
    bool onCallingThread = false;
};

Outcome findInBackground(const QImage& image, tavelo::ocr::TextRecognizer& recognizer) {
    Outcome outcome;
    QSemaphore done;
    std::atomic<int> calls{0};
    const auto caller = std::this_thread::get_id();
    findSensitiveLinesInBackground(
        image,
        [&](tavelo::styling::SensitiveLines result) {
            outcome.boxes = std::move(result);
            outcome.onCallingThread = std::this_thread::get_id() == caller;
            ++calls;
            done.release();
        },
        recognizer);
    done.acquire();
    // A second call would come from the same pool task; once the pool is idle, it has come.
    QThreadPool::globalInstance()->waitForDone();
    outcome.calls = calls;
    return outcome;
}

QImage plain(QSize size = {400, 200}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

TEST(FindSensitiveLines, boxesEachSensitiveLineWholeInScreenshotPixels) {
    const QRectF emailLine(0.1, 0.6, 0.8, 0.1);
    const QRectF benignLine(0.1, 0.3, 0.8, 0.1);
    const QRectF addressLine(0.1, 0.1, 0.5, 0.1);
    const QRectF secondReadingLine(0.1, 0.8, 0.6, 0.1);
    FixedRecognizer recognizer(
        {{"Contact: bob@example.com", emailLine, {}},
         {"Version 1.2.3", benignLine, {"Version 1.2.3."}},
         {"gateway 10.0.0.1", addressLine, {}},
         // Only further readings hold the address: most of them agree.
         {"Signed in as ivanfinbox.example.net",
          secondReadingLine,
          {"Signed in as ivan@inbox.example.net", "Signed in as ivan@inbox.example.net",
           "Signed in as ivanfinbox.example.net"}},
         // A key one character short, and one reading that added one.
         {"KEY=sk_live_51HqLyjWDarjtT1zdp7dcXq",
          QRectF(0.1, 0.45, 0.6, 0.1),
          {"KEY=sk_live_51HqLyjWDarjtT1zdp7dcXxq", "KEY=sk_live_51HqLyjWDarjtT1zdp7dcXq"}}});
    const Outcome o = findInBackground(plain(), recognizer);
    EXPECT_EQ(o.calls, 1);
    EXPECT_FALSE(o.onCallingThread);
    ASSERT_TRUE(o.boxes);
    const QSize size(400, 200);
    using tavelo::styling::redactionRect;
    const std::vector<QRect> expected{redactionRect(emailLine, size),
                                      redactionRect(addressLine, size),
                                      redactionRect(secondReadingLine, size)};
    EXPECT_EQ(*o.boxes, expected);
    // The e-mail line from the label's first letter to the address's last, y down.
    EXPECT_EQ(expected[0], QRect(40, 60, 320, 20));
}

// The warnings the process logs while it is alive.
QStringList& loggedWarnings() {
    static QStringList warnings;
    return warnings;
}

void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg) {
        loggedWarnings() << message;
    }
}

struct RowCase {
    const char* name;
    std::vector<RecognizedTextLine> lines;
    std::vector<QRect> expected;  // in the pixels of a 400 × 200 image, y down
};

class SensitiveRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(SensitiveRow, takesTheWholeVisualRowAndNothingElse) {
    FixedRecognizer recognizer(GetParam().lines);
    const auto boxes = findSensitiveLines(plain(), recognizer);
    ASSERT_TRUE(boxes);
    EXPECT_EQ(*boxes, GetParam().expected);
}

// Boxes normalised bottom-left: y 0.80–0.90 is pixels 20–39 from the top.
INSTANTIATE_TEST_SUITE_P(
    FindSensitiveLines, SensitiveRow,
    ::testing::Values(
        RowCase{"cellsOfOneRow",
                {{"Maren Oduya", QRectF(0.05, 0.8, 0.2, 0.1), {}},
                 {"maren@fjordline.no", QRectF(0.3, 0.8, 0.3, 0.1), {}},
                 {"team", QRectF(0.7, 0.805, 0.1, 0.09), {}}},
                {QRect(20, 20, 300, 20)}},
        RowCase{"gapSplitText",
                {{"signed in as", QRectF(0.5, 0.5, 0.2, 0.1), {}},
                 {"amara@tarifwerk.de", QRectF(0.75, 0.51, 0.2, 0.1), {}},
                 {"Billing admin", QRectF(0.02, 0.5, 0.2, 0.1), {}}},
                {QRect(8, 78, 372, 22)}},
        // Rows 20 px apart with boxes 20 px high: touching, a quarter overlapping, or apart.
        RowCase{"neighbourRowsStayClear",
                {{"10.12.0.7", QRectF(0.3, 0.5, 0.3, 0.1), {}},
                 {"Tomasz Wierzba", QRectF(0.05, 0.6, 0.2, 0.1), {}},
                 {"Guest account", QRectF(0.05, 0.425, 0.2, 0.1), {}},
                 {"free", QRectF(0.7, 0.3, 0.1, 0.1), {}}},
                {QRect(120, 80, 120, 20)}},
        // A gap of many line heights is a pane beside this one (a sidebar), not a cell.
        RowCase{"anotherPaneBesideStaysClear",
                {{"Settings", QRectF(0.01, 0.8, 0.1, 0.05), {}},
                 {"ops@example.net", QRectF(0.6, 0.8, 0.3, 0.05), {}}},
                {QRect(240, 30, 120, 10)}},
        RowCase{"twoSensitiveCellsOneBox",
                {{"t.wierzba@kolejka.pl", QRectF(0.05, 0.2, 0.4, 0.1), {}},
                 {"10.12.0.7", QRectF(0.5, 0.2, 0.2, 0.1), {}}},
                {QRect(20, 140, 260, 20)}}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

// A failure must never read as "nothing to cover": the result is absent, and logged.
TEST(FindSensitiveLines, failedRecognitionIsAbsentAndLogged) {
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    for (auto mode : {FixedRecognizer::Mode::error, FixedRecognizer::Mode::exception}) {
        loggedWarnings().clear();
        FixedRecognizer recognizer({{"bob@example.com", {0, 0, 1, 1}, {}}}, mode);
        EXPECT_FALSE(findSensitiveLines(plain(), recognizer));
        const Outcome o = findInBackground(plain(), recognizer);
        EXPECT_EQ(o.calls, 1);
        EXPECT_FALSE(o.boxes);
        EXPECT_EQ(loggedWarnings(),
                  QStringList{"Text recognition failed; the screenshot is not redacted"});
    }
    qInstallMessageHandler(previous);
}

TEST(FindSensitiveLines, anImageWithoutPixelsCompletesAtOnceWithNothingToCover) {
    FixedRecognizer recognizer({{"bob@example.com", {0, 0, 1, 1}, {}}});
    for (const QImage& image : {QImage(), QImage(100, 0, QImage::Format_RGB32)}) {
        const Outcome o = findInBackground(image, recognizer);
        EXPECT_EQ(o.calls, 1);
        EXPECT_TRUE(o.onCallingThread);
        ASSERT_TRUE(o.boxes);
        EXPECT_TRUE(o.boxes->empty());
    }
}

// The real recogniser on a small interface-like picture: the lines holding an address, a card
// number, an IPv4 address and a key are covered completely with the label beside the address;
// the other lines not at all.
TEST(FindSensitiveLines, findsSensitiveLinesWithTesseract) {
    using namespace tavelo::test;
    QImage image(760, 230, QImage::Format_RGB32);
    image.fill(QColor(0x1E, 0x1F, 0x22));
    std::vector<SceneLine> drawn;
    scenes::Writer writer(image, drawn);
    const QColor text(0xDF, 0xE1, 0xE5);
    writer.write("Email:", scenes::font("DejaVu Sans", 14), text, 20, 40);
    writer.write("carol.novak@example.org", scenes::font("DejaVu Sans", 14), text, 110, 40);
    writer.write("Phone +1 (555) 010-4477", scenes::font("Liberation Serif", 16), text, 20, 85);
    writer.write("Card 4111 1111 1111 1111", scenes::font("Liberation Serif", 16), text, 400, 85);
    writer.write("12:01:13 Connected to 192.168.20.7:5432", scenes::font("DejaVu Sans Mono", 13),
                 text, 20, 130);
    writer.write("Version 2.14.3", scenes::font("DejaVu Sans", 12), text, 20, 170);
    writer.write("key sk_live_4eC39HqLyjWDarjtT1zdp7dc", scenes::font("Liberation Sans", 18), text,
                 20, 210);

    const tavelo::styling::SensitiveLines boxes =
        findSensitiveLines(image, tavelo::ocr::TesseractTextRecognizer::shared());
    ASSERT_TRUE(boxes);
    const QImage redacted =
        tavelo::styling::drawRedactionBoxes(image, *boxes, Color::fromRgb8(0xFF, 0, 0xFF));
    // What was read, to tell a misreading from a misplaced box when this fails.
    std::string read;
    const auto lines = tavelo::ocr::TesseractTextRecognizer::shared().recognize(image);
    for (const auto& line : lines.value_or(std::vector<RecognizedTextLine>{})) {
        read += "[" + line.text.toStdString() + "] ";
    }
    SCOPED_TRACE(read);
    for (const SceneLine& line : drawn) {
        int covered = 0;
        for (int y = line.box.top(); y <= line.box.bottom(); ++y) {
            for (int x = line.box.left(); x <= line.box.right(); ++x) {
                covered += redacted.pixel(x, y) == qRgb(0xFF, 0, 0xFF);
            }
        }
        const int area = line.box.width() * line.box.height();
        // A sensitive line takes its row: the label a short gap from the address too, but not
        // the phone number far left of the card number, which reads as another column.
        const bool onSensitiveRow =
            tavelo::styling::isSensitiveText(line.text) || line.text == u"Email:";
        if (onSensitiveRow) {
            EXPECT_EQ(covered, area) << line.text.toStdString();
        } else {
            EXPECT_EQ(covered, 0) << line.text.toStdString();
        }
    }
}

}  // namespace
