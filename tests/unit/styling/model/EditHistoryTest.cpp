#include "styling/model/EditHistory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QCoreApplication>

#include "styling/model/StyleDocument.h"
#include "styling/redaction/ScreenshotRedaction.h"
#include "support/TestImages.h"

namespace {

using tavelo::styling::Annotation;
using tavelo::styling::Color;
using tavelo::styling::EditHistory;
using tavelo::styling::StyleDocument;
using tavelo::styling::StyleModel;

Annotation arrowTo(double x) {
    Annotation a;
    a.start = {0, 0};
    a.end = {x, 10};
    return a;
}

// Every kind of edit, undone one by one back to the start and redone to the end, passes
// through the same documents in both directions.
TEST(EditHistoryTest, UndoAndRedoWalkBackAndForthThroughEveryEdit) {
    StyleModel model(tavelo::test::screenshotLike(80, 50));
    EditHistory history(model);
    const std::function<void(StyleModel&)> edits[] = {
        [](auto& m) { m.setPadding(3); },
        [](auto& m) {
            m.setStartColor(Color{0.2, 0.3, 0.4, 1});
        },
        [](auto& m) {
            m.setShadowOffset({2, 9});
        },
        [](auto& m) { m.setUseMeshGradient(true); },
        [](auto& m) {
            m.setMeshGradientColors(std::vector<Color>(9, Color{1, 1, 1, 1}));
        },
        [](auto& m) { m.setAnnotations({arrowTo(30)}); },
        [](auto& m) {
            m.setAnnotations({arrowTo(30), arrowTo(60)});
        },
        [](auto& m) {
            m.setRedactionColor(Color{1, 0, 0, 1});
        },
        [](auto& m) { m.setUseInset(true); },
        // The canvas: fill, picture, grain, shape, placement, size and crop.
        [](auto& m) { m.setBackgroundFill(tavelo::styling::BackgroundFill::solid); },
        [](auto& m) {
            m.setBackgroundColor(Color{0.1, 0.2, 0.3, 1});
        },
        [](auto& m) {
            QImage picture(5, 4, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            m.setBackgroundImage(picture);
        },
        [](auto& m) { m.setNoise(0.4); },
        [](auto& m) { m.setCanvasAspect(QSizeF(16, 9)); },
        [](auto& m) { m.setAlignment(tavelo::styling::CanvasAlignment::top); },
        [](auto& m) { m.setPlacementOffset(QPointF(30, -4)); },
        [](auto& m) { m.setOutputSize(QSize(640, 360)); },
        [](auto& m) { m.setCrop(QRect(10, 5, 40, 30)); },
    };
    std::vector<QJsonObject> states{StyleDocument::write(model)};
    for (const auto& edit : edits) {
        edit(model);
        states.push_back(StyleDocument::write(model));
    }
    ASSERT_EQ(history.undoSteps(), std::size(edits));
    for (std::size_t i = states.size() - 1; i-- > 0;) {
        history.undo();
        EXPECT_EQ(StyleDocument::write(model), states[i]) << i;
    }
    EXPECT_FALSE(history.canUndo());
    for (std::size_t i = 1; i < states.size(); ++i) {
        history.redo();
        EXPECT_EQ(StyleDocument::write(model), states[i]) << i;
    }
    EXPECT_FALSE(history.canRedo());
}

// A slider dragged through a hundred values, or a mark dragged across the screenshot, is one
// step; the edit after it is a step of its own.
TEST(EditHistoryTest, AGestureIsOneStep) {
    StyleModel model(tavelo::test::screenshotLike(80, 50));
    EditHistory history(model);
    const double padding = model.padding();
    history.beginGesture();
    for (int i = 0; i < 100; ++i) {
        model.setPadding(i);
        model.setAnnotations({arrowTo(i)});
    }
    history.endGesture();
    model.setPadding(500);
    EXPECT_EQ(history.undoSteps(), 2u);
    history.undo();
    EXPECT_EQ(model.padding(), 99);
    history.undo();
    EXPECT_EQ(model.padding(), padding);
    EXPECT_TRUE(model.annotations().empty());
}

// A gesture that ends where it began (a mark drawn and taken away again) leaves no step.
TEST(EditHistoryTest, AGestureThatChangesNothingInTheEndIsNoStep) {
    StyleModel model(tavelo::test::screenshotLike(80, 50));
    EditHistory history(model);
    model.setCornerRadius(5);
    history.beginGesture();
    model.setAnnotations({arrowTo(10)});
    model.setAnnotations({});
    history.endGesture();
    EXPECT_EQ(history.undoSteps(), 1u);
    history.undo();
    EXPECT_EQ(model.cornerRadius(), 12);
}

TEST(EditHistoryTest, ANewEditAfterUndoDropsTheRedo) {
    StyleModel model(tavelo::test::screenshotLike(80, 50));
    EditHistory history(model);
    model.setCornerRadius(1);
    model.setCornerRadius(2);
    history.undo();
    EXPECT_TRUE(history.canRedo());
    model.setCornerRadius(7);
    EXPECT_FALSE(history.canRedo());
    history.undo();
    EXPECT_EQ(model.cornerRadius(), 1);
}

// The redaction's switch, a found box clicked off and a box drawn are edits, and undo as the
// user made them; the boxes a reading brings are not.
TEST(EditHistoryTest, RedactionChoicesUndoButWhatAReadingFindsDoesNot) {
    int argc = 1;
    char name[] = "EditHistoryTest";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    StyleModel model(tavelo::test::screenshotLike(200, 120));
    std::vector<tavelo::styling::SensitiveLinesCompletion> readings;
    tavelo::styling::ScreenshotRedaction redaction(
        model, [&](const QImage&, tavelo::styling::SensitiveLinesCompletion done) {
            readings.push_back(std::move(done));
        });
    EditHistory history(model);
    history.track(redaction);

    const QRect drawn(5, 5, 20, 10);
    const std::vector<QRect> found{QRect(10, 40, 100, 12), QRect(10, 60, 80, 12)};
    redaction.addManualBox(drawn);
    redaction.setRedactSensitiveText(true);
    ASSERT_EQ(readings.size(), 1u);
    readings.front()(found);
    QCoreApplication::processEvents();
    ASSERT_EQ(model.redactionBoxes().size(), 3u);
    redaction.setFoundBoxEnabled(0, false);
    EXPECT_EQ(history.undoSteps(), 3u);

    history.undo();
    EXPECT_EQ(model.redactionBoxes(), (std::vector<QRect>{found[0], found[1], drawn}));
    history.undo();
    EXPECT_EQ(model.redactionBoxes(), std::vector<QRect>{drawn});
    history.undo();
    EXPECT_TRUE(model.redactionBoxes().empty());
    history.redo();
    history.redo();
    history.redo();
    EXPECT_EQ(model.redactionBoxes(), (std::vector<QRect>{found[1], drawn}));
}

// Setting a value the model already has, boxes set on the model by anyone but the redaction and
// the border colour the model works out are no edits of the user's.
TEST(EditHistoryTest, WhatIsNoUserEditLeavesNoStep) {
    StyleModel model(tavelo::test::screenshotLike(80, 50));
    EditHistory history(model);
    model.setCornerRadius(model.cornerRadius());
    model.setRedactionBoxes({QRect(1, 1, 5, 5)});
    model.extractBackgroundColor();
    EXPECT_FALSE(history.canUndo());
}

// "Unsaved" is where the history stands against its clean index: e edits, u undoes, r redoes,
// s keeps (a save, a copy, a project), g is a gesture that changes something, n one that ends
// where it began, x opens unsaved work (a recovered draft).
TEST(EditHistoryTest, CleanFollowsTheStateLastKept) {
    struct Case {
        const char* steps;
        bool clean;
    } cases[] = {
        {"", true},
        {"e", false},
        {"eu", true},       // undone back to the start
        {"es", true},       // saved
        {"ese", false},     // an edit after the save
        {"esu", false},     // undone past the save
        {"esur", true},     // and redone back to it
        {"eeus", true},     // saved with a redo waiting
        {"eeusr", false},   // redone past the save
        {"eeusue", false},  // the redo that led to the save is gone
        {"eeeeesuuuuurrrrr", true},
        {"g", false},
        {"gu", true},
        {"n", true},  // a gesture that changes nothing in the end
        {"esn", true},
        {"x", false},
        {"xeu", false},  // unsaved work stays unsaved when every edit is undone
        {"xs", true},
    };
    for (const Case& c : cases) {
        StyleModel model(tavelo::test::screenshotLike(80, 50));
        EditHistory history(model);
        bool reported = true;
        QObject::connect(&history, &EditHistory::cleanChanged,
                         [&reported](bool clean) { reported = clean; });
        double padding = 100;
        for (const char step : std::string(c.steps)) {
            switch (step) {
                case 'e':
                    model.setPadding(++padding);
                    break;
                case 'u':
                    history.undo();
                    break;
                case 'r':
                    history.redo();
                    break;
                case 's':
                    history.setClean();
                    break;
                case 'x':
                    history.setUnsaved();
                    break;
                case 'g':
                    history.beginGesture();
                    model.setPadding(++padding);
                    model.setAnnotations({arrowTo(padding)});
                    history.endGesture();
                    break;
                case 'n':
                    history.beginGesture();
                    model.setAnnotations({arrowTo(1)});
                    model.setAnnotations({});
                    history.endGesture();
                    break;
                default:
                    FAIL() << step;
            }
            EXPECT_EQ(reported, history.isClean()) << c.steps << " at " << step;
        }
        EXPECT_EQ(history.isClean(), c.clean) << c.steps;
    }
}

QImage pictureNumbered(int n) {
    QImage picture(64, 64, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor::fromRgb(n * 20, 0, 0));
    return picture;
}

// Large pictures fill the history up to its bound; the oldest steps go, the latest stay whole,
// and a saved state among the forgotten steps can no longer be reached by undoing.
TEST(EditHistoryTest, TheOldestStepsGoWhenTheHistoryOutgrowsItsBound) {
    StyleModel model(tavelo::test::screenshotLike(80, 50));
    EditHistory history(model);
    const std::size_t picture = std::size_t(pictureNumbered(0).sizeInBytes());
    history.setMemoryLimit(picture * 9);
    model.setBackgroundImage(pictureNumbered(0));
    history.setClean();
    for (int n = 1; n < 12; ++n) {
        model.setBackgroundImage(pictureNumbered(n));
        EXPECT_LE(history.memoryUse(), history.memoryLimit()) << n;
    }
    const std::size_t kept = history.undoSteps();
    EXPECT_GE(kept, 3u);
    EXPECT_LT(kept, 11u);
    for (std::size_t i = 0; i < kept; ++i) {
        history.undo();
        EXPECT_FALSE(history.isClean());
    }
    EXPECT_EQ(model.backgroundImage(), pictureNumbered(int(11 - kept)));
    while (history.canRedo()) {
        history.redo();
    }
    EXPECT_EQ(model.backgroundImage(), pictureNumbered(11));
}

// A background picture is kept as the model's own shared image, never copied or encoded.
TEST(EditHistoryTest, APictureIsKeptAsTheSameSharedImage) {
    StyleModel model(tavelo::test::screenshotLike(80, 50));
    EditHistory history(model);
    const QImage first = pictureNumbered(1);
    model.setBackgroundImage(first);
    model.setBackgroundImage(pictureNumbered(2));
    history.undo();
    EXPECT_EQ(model.backgroundImage().cacheKey(), first.cacheKey());
}

}  // namespace
