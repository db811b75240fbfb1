#include "styling/redaction/ScreenshotRedaction.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include <QCoreApplication>
#include <QSignalSpy>

#include "styling/model/AppState.h"
#include "styling/model/StyleModel.h"
#include "support/GuiApplication.h"

TAVELO_TEST_WITH_GUI_APPLICATION();

using tavelo::styling::Color;
using tavelo::styling::ScreenshotRedaction;
using tavelo::styling::SensitiveLines;
using tavelo::styling::SensitiveLinesCompletion;
using tavelo::styling::StyleModel;
using State = ScreenshotRedaction::State;

namespace {

// Keeps every request's completion so the test decides when, where and in which order they run.
struct HeldFinder {
    struct Request {
        QImage screenshot;
        SensitiveLinesCompletion completion;
    };
    std::vector<Request> requests;

    ScreenshotRedaction::Finder finder() {
        return [this](const QImage& screenshot, SensitiveLinesCompletion completion) {
            requests.push_back({screenshot, std::move(completion)});
        };
    }

    // Completes request i from another thread, as a background reading does.
    void completeFromWorker(std::size_t i, SensitiveLines result) {
        std::thread([&, i, result] { requests[i].completion(result); }).join();
    }
};

QImage screenshot() {
    QImage image(70, 40, QImage::Format_RGB32);
    image.fill(QColor(0x30, 0x60, 0x90));
    return image;
}

void deliverQueuedResults() {
    QCoreApplication::processEvents();
}

const std::vector<QRect> kLine{QRect(5, 6, 40, 8)};

TEST(ScreenshotRedaction, startsOffWithBlackAndReadsNothingWhileOff) {
    StyleModel model(screenshot());
    HeldFinder held;
    ScreenshotRedaction redaction(model, held.finder());
    EXPECT_FALSE(redaction.redactSensitiveText());
    EXPECT_EQ(redaction.state(), State::off);
    EXPECT_EQ(redaction.redactionColor(), Color::fromRgb8(0, 0, 0));
    model.setCornerRadius(30);
    EXPECT_TRUE(held.requests.empty());
    EXPECT_FALSE(redaction.blocksExport());
    EXPECT_TRUE(model.redactionBoxes().empty());
}

TEST(ScreenshotRedaction, readsTheScreenshotOnceAndNoStyleChangeReadsAgain) {
    StyleModel model(screenshot());
    HeldFinder held;
    ScreenshotRedaction redaction(model, held.finder());
    QSignalSpy settled(&redaction, &ScreenshotRedaction::settled);
    redaction.setRedactSensitiveText(true);
    ASSERT_EQ(held.requests.size(), 1u);
    EXPECT_EQ(held.requests[0].screenshot, model.originalImage());
    EXPECT_EQ(redaction.state(), State::pending);
    EXPECT_TRUE(redaction.blocksExport());

    // Every style property, the colour and the watermark switch: none starts a reading.
    model.setPadding(5);
    model.setVerticalPadding(9);
    model.setShadowBlur(3);
    model.setShadowOffset({2, 2});
    model.setCornerRadius(70);
    model.setInsetWidth(4);
    model.setUseInset(true);
    model.setUseBlurredBackground(true);
    model.setBlurRadius(40);
    model.setUseMeshGradient(true);
    model.setGradientAngle(10);
    redaction.setRedactionColor(Color::fromRgb8(0xFF, 0, 0));
    tavelo::styling::AppState::shared().setShowWatermark(true);
    tavelo::styling::AppState::shared().setShowWatermark(false);
    EXPECT_EQ(held.requests.size(), 1u);
    EXPECT_EQ(model.redactionColor(), Color::fromRgb8(0xFF, 0, 0));

    held.completeFromWorker(0, kLine);
    EXPECT_EQ(redaction.state(), State::pending) << "results are taken on the main thread";
    deliverQueuedResults();
    EXPECT_EQ(redaction.state(), State::ready);
    EXPECT_EQ(settled.count(), 1);
    EXPECT_EQ(model.redactionBoxes(), kLine);
    EXPECT_EQ(redaction.foundBoxes(), kLine);
    EXPECT_FALSE(redaction.blocksExport());
}

TEST(ScreenshotRedaction, aNewerReadingWinsWhateverOrderResultsArriveIn) {
    StyleModel model(screenshot());
    HeldFinder held;
    ScreenshotRedaction redaction(model, held.finder());
    redaction.setRedactSensitiveText(true);  // reading 1
    redaction.updateRedaction();             // reading 2, as for a replaced screenshot
    ASSERT_EQ(held.requests.size(), 2u);
    held.completeFromWorker(1, kLine);
    held.completeFromWorker(0, std::vector<QRect>{QRect(0, 0, 70, 40)});  // stale, arrives last
    deliverQueuedResults();
    EXPECT_EQ(redaction.state(), State::ready);
    EXPECT_EQ(model.redactionBoxes(), kLine);
}

TEST(ScreenshotRedaction, switchingOffDropsTheBoxesAndOnAgainReusesTheReading) {
    StyleModel model(screenshot());
    HeldFinder held;
    ScreenshotRedaction redaction(model, held.finder());
    redaction.setRedactSensitiveText(true);
    redaction.setRedactSensitiveText(false);  // while the reading runs
    EXPECT_EQ(redaction.state(), State::off);
    held.completeFromWorker(0, kLine);
    deliverQueuedResults();
    EXPECT_TRUE(model.redactionBoxes().empty()) << "off: the result is kept, not drawn";

    redaction.setRedactSensitiveText(true);
    EXPECT_EQ(held.requests.size(), 1u);
    EXPECT_EQ(redaction.state(), State::ready);
    EXPECT_EQ(model.redactionBoxes(), kLine);
}

TEST(ScreenshotRedaction, aFailedReadingBlocksExportsUntilAReadingSucceeds) {
    StyleModel model(screenshot());
    HeldFinder held;
    ScreenshotRedaction redaction(model, held.finder());
    QSignalSpy settled(&redaction, &ScreenshotRedaction::settled);
    redaction.setRedactSensitiveText(true);
    held.completeFromWorker(0, std::nullopt);
    deliverQueuedResults();
    EXPECT_EQ(redaction.state(), State::failed);
    EXPECT_TRUE(redaction.blocksExport());
    EXPECT_EQ(settled.count(), 1);
    EXPECT_TRUE(model.redactionBoxes().empty());

    // Off and on again tries once more.
    redaction.setRedactSensitiveText(false);
    EXPECT_FALSE(redaction.blocksExport());
    redaction.setRedactSensitiveText(true);
    ASSERT_EQ(held.requests.size(), 2u);
    held.completeFromWorker(1, kLine);
    deliverQueuedResults();
    EXPECT_EQ(redaction.state(), State::ready);
    EXPECT_EQ(model.redactionBoxes(), kLine);
}

TEST(ScreenshotRedaction, foundLinesCanBeSwitchedOffAndOnAndDrawnBoxesAlwaysApply) {
    StyleModel model(screenshot());
    HeldFinder held;
    ScreenshotRedaction redaction(model, held.finder());
    // A box of the user's own needs no reading and is clipped to the screenshot.
    redaction.addManualBox(QRect(60, 30, 40, 40));
    EXPECT_EQ(model.redactionBoxes(), std::vector<QRect>{QRect(60, 30, 10, 10)});
    EXPECT_FALSE(redaction.blocksExport());
    redaction.addManualBox(QRect(100, 100, 5, 5));  // wholly outside: nothing to cover
    EXPECT_EQ(redaction.manualBoxes().size(), 1u);

    const std::vector<QRect> two{QRect(1, 1, 20, 5), QRect(1, 20, 20, 5)};
    redaction.setRedactSensitiveText(true);
    EXPECT_EQ(model.redactionBoxes().size(), 1u) << "drawn boxes stay while the text is read";
    held.completeFromWorker(0, two);
    deliverQueuedResults();
    EXPECT_EQ(redaction.redactedLineCount(), 2);
    EXPECT_EQ(model.redactionBoxes().size(), 3u);

    redaction.setFoundBoxEnabled(0, false);
    EXPECT_EQ(redaction.redactedLineCount(), 1);
    EXPECT_EQ(model.redactionBoxes(), (std::vector<QRect>{two[1], QRect(60, 30, 10, 10)}));
    redaction.setFoundBoxEnabled(0, true);
    EXPECT_EQ(redaction.redactedLineCount(), 2);

    redaction.removeManualBox(0);
    EXPECT_EQ(model.redactionBoxes(), two);
    redaction.setRedactSensitiveText(false);
    EXPECT_TRUE(model.redactionBoxes().empty());
    EXPECT_EQ(redaction.redactedLineCount(), 0);
}

// A reopened project names the found lines the user had clicked off: they go off when the
// reading finds them (or at once when it has), a rectangle it does not find switches nothing
// off, and another screenshot forgets them.
TEST(ScreenshotRedaction, linesToSwitchOffGoOffOnlyWhereTheReadingFindsThem) {
    const std::vector<QRect> lines{{5, 6, 40, 8}, {5, 20, 30, 8}};
    for (const bool readFirst : {false, true}) {
        StyleModel model(screenshot());
        HeldFinder held;
        ScreenshotRedaction redaction(model, held.finder());
        redaction.setRedactSensitiveText(true);
        if (readFirst) {
            held.completeFromWorker(0, lines);
            deliverQueuedResults();
        }
        redaction.switchOffWhenFound({lines[1], QRect(60, 30, 5, 5)});
        EXPECT_EQ(redaction.switchedOffBoxes().size(), readFirst ? 1u : 2u) << readFirst;
        if (!readFirst) {
            held.completeFromWorker(0, lines);
            deliverQueuedResults();
        }
        EXPECT_TRUE(redaction.isFoundBoxEnabled(0)) << readFirst;
        EXPECT_FALSE(redaction.isFoundBoxEnabled(1)) << readFirst;
        EXPECT_EQ(redaction.redactedLineCount(), 1) << readFirst;
        EXPECT_EQ(model.redactionBoxes(), std::vector<QRect>{lines[0]}) << readFirst;
        EXPECT_EQ(redaction.switchedOffBoxes(), std::vector<QRect>{lines[1]}) << readFirst;
    }

    StyleModel model(screenshot());
    HeldFinder held;
    ScreenshotRedaction redaction(model, held.finder());
    redaction.switchOffWhenFound({lines[0]});
    redaction.updateRedaction();  // what a new screenshot does
    EXPECT_TRUE(redaction.switchedOffBoxes().empty()) << "they belonged to the screenshot replaced";
}

TEST(ScreenshotRedaction, aResultForAnEditorAlreadyClosedIsIgnored) {
    HeldFinder held;
    {
        StyleModel model(screenshot());
        auto redaction = std::make_unique<ScreenshotRedaction>(model, held.finder());
        redaction->setRedactSensitiveText(true);
        redaction.reset();
    }
    held.completeFromWorker(0, kLine);
    deliverQueuedResults();  // must not touch the destroyed objects
    SUCCEED();
}

}  // namespace
