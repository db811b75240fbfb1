#include "styling/SensitivePatterns.h"
#include "styling/SensitiveTextRedaction.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

#include "ocr/TesseractTextRecognizer.h"
#include "styling/RedactionBoxes.h"
#include "support/GuiApplication.h"
#include "support/PixelAssertions.h"
#include "support/TextScreenshotScenes.h"

TAVELO_TEST_WITH_GUI_APPLICATION();

using tavelo::ocr::RecognizedTextLine;
using tavelo::styling::Color;
using tavelo::styling::redactSensitiveRegions;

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
    std::optional<QImage> image;
    int calls = 0;
    bool onCallingThread = false;
};

Outcome redact(const QImage& image, tavelo::ocr::TextRecognizer& recognizer,
               Color color = Color::fromRgb8(0, 0, 0)) {
    Outcome outcome;
    QSemaphore done;
    std::atomic<int> calls{0};
    const auto caller = std::this_thread::get_id();
    redactSensitiveRegions(
        image, color,
        [&](std::optional<QImage> result) {
            outcome.image = std::move(result);
            outcome.onCallingThread = std::this_thread::get_id() == caller;
            ++calls;
            done.release();
        },
        recognizer);
    done.acquire();
    // The work runs on the global pool: once that is idle, a second call would have come.
    QThreadPool::globalInstance()->waitForDone();
    outcome.calls = calls;
    return outcome;
}

QImage plain(QSize size = {400, 200}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

TEST(RedactSensitiveRegions, boxesEachSensitiveLineWholeOnABackgroundThread) {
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
    const Outcome o = redact(plain(), recognizer, Color::fromRgb8(0xFF, 0, 0));
    EXPECT_EQ(o.calls, 1);
    EXPECT_FALSE(o.onCallingThread);
    ASSERT_TRUE(o.image);
    const QImage expected = tavelo::styling::drawRedactionBoxes(
        plain(), {emailLine, addressLine, secondReadingLine}, Color::fromRgb8(0xFF, 0, 0));
    EXPECT_TRUE(tavelo::test::identicalPixels(expected, *o.image));
    // From the label's first letter to the address's last: the whole line box is red.
    const QRect box = tavelo::styling::redactionRect(emailLine, {400, 200});
    EXPECT_EQ(o.image->pixel(box.left(), box.top()), qRgb(0xFF, 0, 0));
    EXPECT_EQ(o.image->pixel(box.right(), box.bottom()), qRgb(0xFF, 0, 0));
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

// The unboxed copy looks like an image with nothing to cover, so the failure is logged.
TEST(RedactSensitiveRegions, failedRecognitionGivesAnUnboxedCopyAndALogLine) {
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    for (auto mode : {FixedRecognizer::Mode::error, FixedRecognizer::Mode::exception}) {
        loggedWarnings().clear();
        FixedRecognizer recognizer({{"bob@example.com", {0, 0, 1, 1}, {}}}, mode);
        const Outcome o = redact(plain(), recognizer);
        EXPECT_EQ(o.calls, 1);
        ASSERT_TRUE(o.image);
        EXPECT_TRUE(tavelo::test::identicalPixels(plain(), *o.image));
        EXPECT_EQ(
            loggedWarnings(),
            QStringList{"Text recognition failed; the image is shown without redaction boxes"});
    }
    qInstallMessageHandler(previous);
}

TEST(RedactSensitiveRegions, anImageWithoutPixelsCompletesAtOnceWithNothing) {
    FixedRecognizer recognizer({});
    for (const QImage& image : {QImage(), QImage(100, 0, QImage::Format_RGB32)}) {
        const Outcome o = redact(image, recognizer);
        EXPECT_EQ(o.calls, 1);
        EXPECT_TRUE(o.onCallingThread);
        EXPECT_FALSE(o.image);
    }
}

// The real recogniser on a small interface-like picture: the lines holding an address, a card
// number, an IPv4 address and a key are covered completely, the others not at all.
TEST(RedactSensitiveRegions, findsSensitiveLinesWithTesseract) {
    using namespace tavelo::test;
    QImage image(760, 230, QImage::Format_RGB32);
    image.fill(QColor(0x1E, 0x1F, 0x22));
    std::vector<SceneLine> drawn;
    scenes::Writer writer(image, drawn);
    const QColor text(0xDF, 0xE1, 0xE5);
    writer.write("Email:", scenes::font("DejaVu Sans", 14), text, 20, 40);
    writer.write("carol.novak@example.org", scenes::font("DejaVu Sans", 14), text, 200, 40);
    writer.write("Phone +1 (555) 010-4477", scenes::font("Liberation Serif", 16), text, 20, 85);
    writer.write("Card 4111 1111 1111 1111", scenes::font("Liberation Serif", 16), text, 400, 85);
    writer.write("12:01:13 Connected to 192.168.20.7:5432", scenes::font("DejaVu Sans Mono", 13),
                 text, 20, 130);
    writer.write("Version 2.14.3", scenes::font("DejaVu Sans", 12), text, 20, 170);
    writer.write("key sk_live_4eC39HqLyjWDarjtT1zdp7dc", scenes::font("Liberation Sans", 18), text,
                 20, 210);

    const Outcome o = redact(image, tavelo::ocr::TesseractTextRecognizer::shared(),
                             Color::fromRgb8(0xFF, 0, 0xFF));
    ASSERT_TRUE(o.image);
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
                covered += o.image->pixel(x, y) == qRgb(0xFF, 0, 0xFF);
            }
        }
        const int area = line.box.width() * line.box.height();
        if (tavelo::styling::isSensitiveText(line.text)) {
            EXPECT_EQ(covered, area) << line.text.toStdString();
        } else {
            EXPECT_EQ(covered, 0) << line.text.toStdString();
        }
    }
}

}  // namespace
