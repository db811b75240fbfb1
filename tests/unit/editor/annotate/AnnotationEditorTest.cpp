/*
 * Checks how an AnnotationEditor changes the list of marks held in a StyleModel when a mark is
 * added, duplicated or deleted. Each case loads a prepared list into the model, builds an editor
 * on that model and a settings store, selects a mark by index and runs the operation. Results are
 * read back from the model rather than the editor, apart from the selection. One test compares the
 * numbers of the step marks, the other the bounds that AnnotationShapes computes for a mark and
 * its copies.
 */
#include "editor/annotate/AnnotationEditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "platform/files/SettingsStore.h"
#include "styling/annotations/AnnotationShapes.h"
#include "styling/model/StyleModel.h"

namespace {

using tavelo::editor::AnnotationEditor;
using tavelo::editor::AnnotationTool;
using tavelo::styling::Annotation;
using tavelo::styling::AnnotationShapes;
using tavelo::styling::StyleModel;
using Kind = Annotation::Kind;

// QApplication keeps a reference to argc and uses argv for as long as it lives, so these stand at
// namespace scope and outlast every fixture.
int argc = 1;
char arg0[] = "AnnotationEditorTest";
char* argv[] = {arg0};

// Only a text mark is given text, so that its bounds have something to enclose. Kinds placed by a
// single point leave the end at its default.
Annotation mark(Kind kind, QPointF start, QPointF end = {}, int number = 0) {
    Annotation a;
    a.kind = kind;
    a.start = start;
    a.end = end;
    a.number = number;
    a.text = kind == Kind::text ? QStringLiteral("Note") : QString();
    return a;
}

// Numbers come back in list order, not sorted, so comparing them also checks which step holds
// which number.
std::vector<int> stepNumbers(const std::vector<Annotation>& marks) {
    std::vector<int> numbers;
    for (const Annotation& a : marks) {
        if (a.kind == Kind::step) {
            numbers.push_back(a.number);
        }
    }
    return numbers;
}

// GoogleTest builds a new fixture for each test, so one QApplication is gone before the next is
// made. Members are built in the order declared: dir must precede store, whose path lies inside
// it, and is removed only after store is destroyed.
class AnnotationEditorTest : public ::testing::Test {
protected:
    AnnotationEditorTest() : model(QImage(800, 500, QImage::Format_RGB32)) {}

    QApplication app{argc, argv};
    QTemporaryDir dir;
    tavelo::platform::SettingsStore store{dir.filePath("settings.ini")};
    StyleModel model;
};

// Steps count 1..n in the order of the marks after any step is deleted, duplicated or added;
// other marks between them do not count, and deleting another kind of mark leaves the numbers.
TEST_F(AnnotationEditorTest, StepsRenumberInTheirOrderWhenOneComesOrGoes) {
    const struct {
        const char* name;
        std::vector<Annotation> marks;
        // An index into marks, counting every kind: in the third case 1 is the arrow, not the
        // second step.
        std::size_t selected;
        bool duplicate;  // else delete
        std::vector<int> numbers;
    } cases[] = {
        {"the middle of three deleted",
         {mark(Kind::step, {10, 10}, {}, 1), mark(Kind::step, {60, 10}, {}, 2),
          mark(Kind::step, {110, 10}, {}, 3)},
         1,
         false,
         {1, 2}},
        {"the first deleted, an arrow between",
         {mark(Kind::step, {10, 10}, {}, 1), mark(Kind::arrow, {0, 0}, {50, 50}),
          mark(Kind::step, {60, 10}, {}, 2), mark(Kind::step, {110, 10}, {}, 3)},
         0,
         false,
         {1, 2}},
        {"an arrow deleted leaves the numbers as they are",
         {mark(Kind::step, {10, 10}, {}, 4), mark(Kind::arrow, {0, 0}, {50, 50}),
          mark(Kind::step, {60, 10}, {}, 9)},
         1,
         false,
         {4, 9}},
        {"a duplicated step is the last",
         {mark(Kind::step, {10, 10}, {}, 1), mark(Kind::step, {60, 10}, {}, 2)},
         0,
         true,
         {1, 2, 3}},
        {"numbers with gaps close up when a step is duplicated",
         {mark(Kind::step, {10, 10}, {}, 2), mark(Kind::step, {60, 10}, {}, 5)},
         1,
         true,
         {1, 2, 3}},
    };
    for (const auto& c : cases) {
        model.setAnnotations(c.marks);
        // The model is shared by the cases and refilled each time, while a new editor per case
        // keeps an earlier selection from carrying over.
        AnnotationEditor editor(model, store);
        editor.select(c.selected);
        if (c.duplicate) {
            editor.duplicateSelection();
        } else {
            editor.deleteSelection();
        }
        EXPECT_EQ(stepNumbers(model.annotations()), c.numbers) << c.name;
    }
    // A new badge is numbered after those there are.
    model.setAnnotations({mark(Kind::step, {10, 10}, {}, 1), mark(Kind::step, {60, 10}, {}, 3)});
    AnnotationEditor editor(model, store);
    editor.setTool(AnnotationTool::step);
    editor.press({200, 200}, Qt::NoModifier, 2);
    editor.release({200, 200}, Qt::NoModifier);
    // The gap must close too: merely giving the new badge the next number would leave 1, 3, 4.
    EXPECT_EQ(stepNumbers(model.annotations()), (std::vector<int>{1, 2, 3}));
}

// A duplicate of any kind of mark lands apart from its original: a badge or a text entirely
// clear of it, a shape with its outline apart; it is selected, so a second duplicate goes
// further on rather than onto the first.
TEST_F(AnnotationEditorTest, ADuplicateDoesNotCoverItsOriginal) {
    const struct {
        const char* name;
        Annotation original;
        bool clear;  // whether the copy's bounds must not touch the original's
    } cases[] = {
        {"step", mark(Kind::step, {300, 200}, {}, 1), true},
        {"text", mark(Kind::text, {300, 200}), true},
        {"arrow", mark(Kind::arrow, {100, 100}, {300, 200}), false},
        {"rectangle", mark(Kind::rectangle, {100, 100}, {300, 200}), false},
        {"redaction box", mark(Kind::redact, {100, 100}, {300, 200}), false},
    };
    for (const auto& c : cases) {
        model.setAnnotations({c.original});
        AnnotationEditor editor(model, store);
        editor.select(0);
        editor.duplicateSelection();
        // Acts on the first copy, provided that duplicating moved the selection there; the list is
        // then original, first copy, second copy.
        editor.duplicateSelection();
        // Stops the test before the indexing below could run past the end of a shorter list.
        ASSERT_EQ(model.annotations().size(), 3u) << c.name;
        const Annotation& first = model.annotations()[1];
        const Annotation& second = model.annotations()[2];
        EXPECT_EQ(editor.selection(), std::optional<std::size_t>(2)) << c.name;
        const QRectF original = AnnotationShapes::bounds(model.annotations()[0]);
        const QRectF copy = AnnotationShapes::bounds(first);
        EXPECT_NE(copy.topLeft(), original.topLeft()) << c.name;
        // A copy is moved, never resized, even where a badge's number changes from 1 to 2.
        EXPECT_EQ(copy.size(), original.size()) << c.name;
        if (c.clear) {
            EXPECT_FALSE(copy.intersects(original)) << c.name;
            EXPECT_FALSE(AnnotationShapes::bounds(second).intersects(copy)) << c.name;
        } else {
            // Taking the smaller offset demands a shift on both axes: a copy moved by 16 across
            // and 0 down gives 0 and fails, since its horizontal edges would still lie on the
            // original's.
            EXPECT_GE(std::min(std::abs(copy.left() - original.left()),
                               std::abs(copy.top() - original.top())),
                      8)
                << c.name;
        }
        EXPECT_NE(AnnotationShapes::bounds(second).topLeft(), copy.topLeft()) << c.name;
    }
}

}  // namespace
