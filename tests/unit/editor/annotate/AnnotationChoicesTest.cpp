#include "editor/annotate/AnnotationChoices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QSpinBox>
#include <QTemporaryDir>

#include "editor/annotate/AnnotationEditor.h"
#include "editor/annotate/AnnotationToolBar.h"
#include "platform/files/SettingsKeys.h"
#include "platform/files/SettingsStore.h"
#include "styling/annotations/AnnotationCodec.h"
#include "styling/annotations/AnnotationFields.h"
#include "styling/model/StyleModel.h"
#include "support/ApplicationEnvironment.h"
#include "support/TestImages.h"

TAVELO_TEST_WITH_APPLICATION(QApplication);

namespace {

using tavelo::editor::AnnotationChoices;
using tavelo::editor::AnnotationEditor;
using tavelo::editor::AnnotationToolBar;
using tavelo::platform::SettingsStore;
using tavelo::styling::Annotation;
using tavelo::styling::AnnotationCodec;
using Fields = tavelo::styling::AnnotationFields;
namespace settings = tavelo::platform::settings;

// The numbers the toolbar sets, each with its control, its setter and where it is kept.
struct Control {
    const Fields::Number& field;
    QSpinBox& (AnnotationToolBar::*box)();
    void (AnnotationEditor::*set)(double);
    double AnnotationChoices::*choice;
};
const Control kControls[] = {
    {Fields::width, &AnnotationToolBar::widthBox, &AnnotationEditor::setWidth,
     &AnnotationChoices::width},
    {Fields::fontSize, &AnnotationToolBar::fontSizeBox, &AnnotationEditor::setFontSize,
     &AnnotationChoices::fontSize},
};

class AnnotationChoicesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SettingsStore store{dir.filePath("Tavelo.conf")};
    tavelo::styling::StyleModel model{tavelo::test::screenshotLike(60, 40)};
};

TEST_F(AnnotationChoicesTest, TheControlsSpanTheTablesRange) {
    AnnotationEditor editor(model, store);
    AnnotationToolBar bar(editor);
    for (const Control& c : kControls) {
        const QSpinBox& box = (bar.*c.box)();
        EXPECT_EQ(box.minimum(), c.field.minimum) << qPrintable(c.field.key);
        EXPECT_EQ(box.maximum(), c.field.maximum) << qPrintable(c.field.key);
    }
}

// Whatever the controls set, a saved document and the stored choices keep: a mark made at either
// end of a range reopens, and the choice comes back in the next editor. Beyond the range the
// editor stops at its end.
TEST_F(AnnotationChoicesTest, EveryValueTheControlsSetIsKeptByDocumentsAndStoredChoices) {
    for (const Control& c : kControls) {
        const struct {
            double asked;
            double kept;
        } cases[] = {
            {c.field.minimum, c.field.minimum},
            {c.field.maximum, c.field.maximum},
            {c.field.minimum - 1, c.field.minimum},
            {c.field.maximum + 1, c.field.maximum},
        };
        for (const auto& v : cases) {
            AnnotationEditor editor(model, store);
            (editor.*c.set)(v.asked);
            EXPECT_EQ(editor.choices().*c.choice, v.kept) << qPrintable(c.field.key) << v.asked;

            const Annotation mark = editor.choices().make(Annotation::Kind::text);
            QString error;
            const auto reopened =
                AnnotationCodec::decode(QJsonArray{AnnotationCodec::encode(mark)}, &error);
            ASSERT_TRUE(reopened) << qPrintable(error);
            EXPECT_EQ(reopened->front(), mark);

            EXPECT_EQ(AnnotationEditor(model, store).choices(), editor.choices())
                << qPrintable(c.field.key) << v.asked;
        }
    }
}

// Choices stored by earlier versions read the same, and are written back byte for byte.
TEST_F(AnnotationChoicesTest, ChoicesStoredInTheOldFormReadTheSame) {
    const QByteArray old =
        R"({"bold":false,"color":"#007AFF","filled":true,"pill":true,"radius":12,"size":48,)"
        R"("width":10})";
    store.setData(QStringLiteral("annotationStyle"), old);
    const AnnotationChoices c = AnnotationChoices::load(store);
    EXPECT_EQ(c.color, tavelo::styling::Color::fromRgb8(0, 0x7A, 0xFF));
    EXPECT_EQ(c.width, 10);
    EXPECT_EQ(c.fontSize, 48);
    EXPECT_EQ(c.cornerRadius, 12);
    EXPECT_TRUE(c.filled);
    EXPECT_FALSE(c.bold);
    EXPECT_TRUE(c.pill);

    store.remove(settings::annotationStyle);
    c.save(store);
    EXPECT_EQ(store.data(QStringLiteral("annotationStyle")), old);
}

// A stored value outside the table (a hand edit, an older build's wider range) gives way to the
// default, as a malformed one does.
TEST_F(AnnotationChoicesTest, StoredChoicesOutsideTheTableGiveWayToTheDefaults) {
    const AnnotationChoices defaults;
    const struct {
        const char* stored;
        AnnotationChoices expected;
    } cases[] = {
        {R"({"width":40,"size":8,"radius":500})",
         [] {
             AnnotationChoices c;
             c.width = 40;
             c.fontSize = 8;
             c.cornerRadius = 500;
             return c;
         }()},
        {R"({"width":41,"size":7,"radius":501})", defaults},
        {R"({"width":0,"size":301,"radius":-1})", defaults},
        {R"({"width":"12","size":null})", defaults},
        {"not JSON", defaults},
    };
    for (const auto& c : cases) {
        store.setData(settings::annotationStyle, c.stored);
        EXPECT_EQ(AnnotationChoices::load(store), c.expected) << c.stored;
    }
}

}  // namespace
