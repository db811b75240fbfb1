#include "styling/PreviewRedaction.h"

#include <gtest/gtest.h>

#include <thread>

#include <QCoreApplication>

#include "styling/AppState.h"
#include "styling/PreviewViewModel.h"
#include "support/GuiApplication.h"

TAVELO_TEST_WITH_GUI_APPLICATION();

using tavelo::styling::Color;
using tavelo::styling::PreviewRedaction;
using tavelo::styling::PreviewViewModel;
using tavelo::styling::RedactionCompletion;

namespace {

// Keeps every request's completion so the test decides when, where and in which order they run.
struct HeldRedactor {
    struct Request {
        QImage image;
        Color color;
        RedactionCompletion completion;
    };
    std::vector<Request> requests;

    PreviewRedaction::Redactor redactor() {
        return [this](const QImage& image, Color color, RedactionCompletion completion) {
            requests.push_back({image, color, std::move(completion)});
        };
    }

    // Completes request i from another thread, as a background pass does, with an image tagged
    // by its width.
    void completeFromWorker(std::size_t i, int width) {
        std::thread([&, i, width] {
            requests[i].completion(QImage(width, 1, QImage::Format_RGB32));
        }).join();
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

TEST(PreviewRedaction, startsOffWithBlackAndRunsNoRecognitionWhileOff) {
    PreviewViewModel model(screenshot());
    HeldRedactor held;
    PreviewRedaction redaction(model, held.redactor());
    EXPECT_FALSE(redaction.redactSensitiveText());
    EXPECT_EQ(redaction.redactionColor(), Color::fromRgb8(0, 0, 0));
    redaction.updateRedaction();
    model.setCornerRadius(30);
    EXPECT_TRUE(held.requests.empty());
    EXPECT_EQ(redaction.redactionRequestID(), 0);
    EXPECT_FALSE(redaction.redactedImage());
    EXPECT_FALSE(redaction.isPending());
}

TEST(PreviewRedaction, theNewestRequestWinsWhateverOrderResultsArriveIn) {
    PreviewViewModel model(screenshot());
    HeldRedactor held;
    PreviewRedaction redaction(model, held.redactor());
    redaction.setRedactSensitiveText(true);  // request 1
    model.setPadding(5);                     // request 2
    model.setShadowBlur(3);                  // request 3
    ASSERT_EQ(held.requests.size(), 3u);
    EXPECT_EQ(redaction.redactionRequestID(), 3);
    EXPECT_TRUE(redaction.isPending());
    // Each request renders the model as it is at that moment.
    EXPECT_EQ(held.requests[0].image.width() - 10, held.requests[1].image.width());
    EXPECT_EQ(held.requests[2].image.size(), model.styledImage().size());

    held.completeFromWorker(2, 3);
    held.completeFromWorker(0, 1);
    EXPECT_TRUE(redaction.isPending()) << "results reach the model only on the main thread";
    deliverQueuedResults();
    ASSERT_TRUE(redaction.redactedImage());
    EXPECT_EQ(redaction.redactedImage()->width(), 3);

    held.completeFromWorker(1, 2);
    deliverQueuedResults();
    EXPECT_EQ(redaction.redactedImage()->width(), 3) << "an older result arriving last is dropped";
    EXPECT_FALSE(redaction.isPending());
    EXPECT_EQ(redaction.exportImage().width(), 3);
}

TEST(PreviewRedaction, anAbsentResultLeavesThePassPending) {
    PreviewViewModel model(screenshot());
    HeldRedactor held;
    PreviewRedaction redaction(model, held.redactor());
    redaction.setRedactSensitiveText(true);
    held.requests[0].completion(std::nullopt);
    deliverQueuedResults();
    EXPECT_TRUE(redaction.isPending());
    EXPECT_EQ(redaction.exportImage().size(), model.styledImage().size());
}

TEST(PreviewRedaction, switchingOffClearsAtOnceAndOnAgainStartsAFreshPass) {
    PreviewViewModel model(screenshot());
    HeldRedactor held;
    PreviewRedaction redaction(model, held.redactor());
    redaction.setRedactSensitiveText(true);
    held.completeFromWorker(0, 1);
    deliverQueuedResults();
    ASSERT_TRUE(redaction.redactedImage());

    redaction.setRedactSensitiveText(false);
    EXPECT_FALSE(redaction.redactedImage());
    EXPECT_EQ(redaction.redactionRequestID(), 1) << "switching off numbers no request";
    EXPECT_EQ(redaction.exportImage().size(), model.styledImage().size());

    redaction.setRedactionColor(Color::fromRgb8(0xFF, 0, 0));
    EXPECT_EQ(held.requests.size(), 1u);
    redaction.setRedactSensitiveText(true);
    ASSERT_EQ(held.requests.size(), 2u);
    EXPECT_EQ(held.requests[1].color, Color::fromRgb8(0xFF, 0, 0));
    EXPECT_TRUE(redaction.isPending());
}

TEST(PreviewRedaction, theWatermarkSwitchStartsNoPass) {
    PreviewViewModel model(screenshot());
    HeldRedactor held;
    PreviewRedaction redaction(model, held.redactor());
    redaction.setRedactSensitiveText(true);
    tavelo::styling::AppState::shared().setShowWatermark(true);
    tavelo::styling::AppState::shared().setShowWatermark(false);
    EXPECT_EQ(held.requests.size(), 1u);
}

TEST(PreviewRedaction, aResultForAnEditorAlreadyClosedIsIgnored) {
    auto model = std::make_unique<PreviewViewModel>(screenshot());
    HeldRedactor held;
    auto redaction = std::make_unique<PreviewRedaction>(*model, held.redactor());
    redaction->setRedactSensitiveText(true);
    redaction.reset();
    held.completeFromWorker(0, 1);
    deliverQueuedResults();  // must not touch the deleted object
    SUCCEED();
}

}  // namespace
