#include <gtest/gtest.h>

#include <functional>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "editor/export/EditorDocument.h"
#include "styling/Styling.h"
#include "support/EditorDoubles.h"
#include "support/LogCapture.h"
#include "support/TestImages.h"

namespace {

using tavelo::editor::EditorDocument;
using tavelo::styling::Annotation;
using tavelo::styling::AppState;
using tavelo::styling::ProjectFile;
using tavelo::styling::ScreenshotRedaction;
using tavelo::styling::StyleModel;

int argc = 1;
char arg0[] = "EditorDocumentTest";
char* argv[] = {arg0};

// What the text reading finds in the screenshot, every time it reads it.
const std::vector<QRect> kFoundLines{{10, 10, 80, 12}, {10, 30, 60, 12}, {10, 50, 70, 12}};

// One editor's document: the model, its redaction (read by a finder the test answers) and the
// document over both.
struct Editor {
    explicit Editor(const QImage& screenshot) : model(screenshot) {}

    // Answers every reading asked for so far with the lines above.
    void finishReading() {
        for (auto& request : held.requests) {
            request.complete(kFoundLines);
        }
        held.requests.clear();
        QCoreApplication::processEvents();
    }

    StyleModel model;
    tavelo::test::HeldRedactor held;
    ScreenshotRedaction redaction{model, held.finder()};
    EditorDocument document{model, redaction};
};

class EditorDocumentTest : public ::testing::Test {
protected:
    ~EditorDocumentTest() override { AppState::shared().setShowWatermark(false); }

    QCoreApplication app{argc, argv};
    QTemporaryDir dir;
    QImage screenshot = tavelo::test::screenshotLike(200, 120);
};

// Everything the user set comes back when the project is opened again: the watermark, the
// redaction as switched and drawn, the crop, the marks and the style.
TEST_F(EditorDocumentTest, AProjectReopensAsTheUserLeftIt) {
    const QString path = dir.filePath("work.tavelo");
    Editor before(screenshot);
    before.redaction.setRedactSensitiveText(true);
    before.finishReading();
    before.redaction.setFoundBoxEnabled(1, false);
    before.redaction.addManualBox({120, 60, 40, 30});
    AppState::shared().setShowWatermark(true);
    before.model.setCrop({5, 5, 180, 100});
    Annotation arrow;
    arrow.start = {20, 90};
    arrow.end = {150, 20};
    before.model.setAnnotations({arrow});
    before.model.setCornerRadius(17);
    before.model.setPadding(64);
    ASSERT_EQ(before.document.saveProjectTo(path), std::nullopt);

    // The next program run starts with the watermark off.
    AppState::shared().setShowWatermark(false);
    const ProjectFile::Loaded loaded = ProjectFile::load(path);
    ASSERT_FALSE(loaded.screenshot.isNull()) << loaded.error.toStdString();
    Editor after(loaded.screenshot);
    ASSERT_EQ(after.document.openDocument(loaded.document), std::nullopt);
    after.finishReading();

    using Read = std::function<QString(Editor&)>;
    const auto rects = [](const std::vector<QRect>& boxes) {
        QStringList list;
        for (const QRect& r : boxes) {
            list << QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        }
        return list.join(" ");
    };
    const struct {
        const char* what;
        Read read;
    } kept[] = {
        {"watermark", [](Editor&) { return QString::number(AppState::shared().showWatermark()); }},
        {"redaction switch",
         [](Editor& e) { return QString::number(e.redaction.redactSensitiveText()); }},
        {"found lines covered",
         [](Editor& e) { return QString::number(e.redaction.redactedLineCount()); }},
        {"the line clicked off",
         [](Editor& e) { return QString::number(e.redaction.isFoundBoxEnabled(1)); }},
        {"boxes drawn", [&](Editor& e) { return rects(e.redaction.manualBoxes()); }},
        {"boxes in the picture", [&](Editor& e) { return rects(e.model.redactionBoxes()); }},
        {"crop", [&](Editor& e) { return rects({e.model.crop()}); }},
        {"marks",
         [](Editor& e) {
             const QJsonValue marks =
                 tavelo::styling::StyleDocument::write(e.model).value("annotations");
             return QString::fromUtf8(QJsonDocument(marks.toArray()).toJson());
         }},
        {"corner radius", [](Editor& e) { return QString::number(e.model.cornerRadius()); }},
        {"padding", [](Editor& e) { return QString::number(e.model.padding()); }},
    };
    AppState::shared().setShowWatermark(true);  // as it was when saved
    for (const auto& k : kept) {
        const QString was = k.read(before);
        EXPECT_EQ(k.read(after), was) << k.what;
    }
    EXPECT_EQ(after.redaction.manualBoxes().size(), 1u) << "not the found lines as drawn boxes";
    EXPECT_EQ(after.redaction.redactedLineCount(), 2);
    EXPECT_FALSE(after.document.history().canUndo()) << "opening is no edit";
}

// Saved again before the reopened screenshot's text has been read, the project keeps the lines
// the user had clicked off.
TEST_F(EditorDocumentTest, ASaveWhileTheTextIsReadKeepsTheLinesClickedOff) {
    Editor first(screenshot);
    first.redaction.setRedactSensitiveText(true);
    first.finishReading();
    first.redaction.setFoundBoxEnabled(2, false);
    ASSERT_EQ(first.document.saveProjectTo(dir.filePath("a.tavelo")), std::nullopt);

    Editor second(screenshot);
    ASSERT_EQ(second.document.openDocument(ProjectFile::load(dir.filePath("a.tavelo")).document),
              std::nullopt);
    ASSERT_TRUE(second.redaction.isPending());
    ASSERT_EQ(second.document.saveProjectTo(dir.filePath("b.tavelo")), std::nullopt);

    Editor third(screenshot);
    ASSERT_EQ(third.document.openDocument(ProjectFile::load(dir.filePath("b.tavelo")).document),
              std::nullopt);
    third.finishReading();
    EXPECT_TRUE(third.redaction.isFoundBoxEnabled(0));
    EXPECT_TRUE(third.redaction.isFoundBoxEnabled(1));
    EXPECT_FALSE(third.redaction.isFoundBoxEnabled(2));
    EXPECT_EQ(third.model.redactionBoxes(), (std::vector<QRect>{kFoundLines[0], kFoundLines[1]}));
}

// Switched off, the redaction stays off, and the boxes the user drew stay.
TEST_F(EditorDocumentTest, RedactionSwitchedOffReopensOffWithItsDrawnBoxes) {
    const QString path = dir.filePath("off.tavelo");
    Editor before(screenshot);
    before.redaction.addManualBox({30, 30, 20, 20});
    ASSERT_EQ(before.document.saveProjectTo(path), std::nullopt);
    const ProjectFile::Loaded loaded = ProjectFile::load(path);
    Editor after(loaded.screenshot);
    // Whatever the new editor started with, the project's choice wins.
    after.redaction.setRedactSensitiveText(true);
    ASSERT_EQ(after.document.openDocument(loaded.document), std::nullopt);
    EXPECT_FALSE(after.redaction.redactSensitiveText());
    EXPECT_EQ(after.redaction.manualBoxes(), (std::vector<QRect>{{30, 30, 20, 20}}));
    EXPECT_EQ(after.model.redactionBoxes(), (std::vector<QRect>{{30, 30, 20, 20}}));
}

// Drawn boxes that reach past the screenshot (a hand-edited project) are kept within it.
TEST_F(EditorDocumentTest, DrawnBoxesStayWithinTheScreenshot) {
    QJsonObject document = tavelo::styling::StyleDocument::write(StyleModel(screenshot));
    document.insert("redaction", QJsonObject{{"on", false},
                                             {"drawn", QJsonArray{QJsonArray{180, 100, 50, 50},
                                                                  QJsonArray{300, 300, 10, 10}}}});
    Editor editor(screenshot);
    ASSERT_EQ(editor.document.openDocument(document), std::nullopt);
    EXPECT_EQ(editor.redaction.manualBoxes(), (std::vector<QRect>{{180, 100, 20, 20}}));
}

// A project written before the redaction choices were kept: its boxes are the user's own, and
// the watermark stays as the program has it.
TEST_F(EditorDocumentTest, AnOlderProjectKeepsItsBoxesAsDrawnBoxes) {
    StyleModel old(screenshot);
    old.setRedactionBoxes({{1, 2, 30, 10}, {40, 50, 20, 10}});
    const QJsonObject document = tavelo::styling::StyleDocument::write(old);
    ASSERT_FALSE(document.contains("redaction"));
    AppState::shared().setShowWatermark(true);
    Editor after(screenshot);
    ASSERT_EQ(after.document.openDocument(document), std::nullopt);
    EXPECT_EQ(after.redaction.manualBoxes(), old.redactionBoxes());
    EXPECT_FALSE(after.redaction.redactSensitiveText());
    EXPECT_TRUE(AppState::shared().showWatermark());
}

// A document whose kept choices are damaged opens nothing, and says which part is wrong.
TEST_F(EditorDocumentTest, DamagedChoicesOpenNothing) {
    const QJsonObject good = tavelo::styling::StyleDocument::write(StyleModel(screenshot));
    const struct {
        const char* name;
        const char* key;
        QJsonValue value;
        const char* says;
    } cases[] = {
        {"watermark not a switch", "watermark", QJsonValue("yes"), "watermark"},
        {"redaction not an object", "redaction", QJsonValue(3), "redaction"},
        {"switch not a switch", "redaction", QJsonObject{{"on", 1}}, "redaction.on"},
        {"a drawn box of three numbers", "redaction",
         QJsonObject{{"drawn", QJsonArray{QJsonArray{1, 2, 3}}}}, "redaction.drawn"},
        {"a box of no size", "redaction",
         QJsonObject{{"foundOff", QJsonArray{QJsonArray{1, 2, 0, 5}}}}, "redaction.foundOff"},
    };
    for (const auto& c : cases) {
        QJsonObject document = good;
        document.insert(c.key, c.value);
        Editor editor(screenshot);
        editor.model.setCornerRadius(9);
        const std::optional<QString> error = editor.document.openDocument(document);
        ASSERT_TRUE(error.has_value()) << c.name;
        EXPECT_TRUE(error->contains(c.says)) << c.name << ": " << error->toStdString();
        EXPECT_EQ(editor.model.cornerRadius(), 9) << c.name << ": nothing was read";
        // The project file says the same before any editor opens.
        QString parseError;
        const QByteArray bytes = *ProjectFile::serialize(screenshot, document, &parseError);
        EXPECT_TRUE(ProjectFile::parse(bytes).screenshot.isNull()) << c.name;
    }
}

// The first save suggests the screenshot's own name: the file it came from, else the capture's.
TEST_F(EditorDocumentTest, TheSuggestedProjectNameFollowsTheScreenshot) {
    Editor captured(screenshot);
    const QRegularExpression captureName(
        R"(^Screenshot \d{4}-\d\d-\d\d at \d\d\.\d\d\.\d\d\.tavelo$)");
    EXPECT_TRUE(captureName.match(captured.document.suggestedProjectName()).hasMatch())
        << captured.document.suggestedProjectName().toStdString();
    Editor opened(screenshot);
    opened.document.setScreenshotFile(dir.filePath("Bug report.v2.png"));
    EXPECT_EQ(opened.document.suggestedProjectName(), "Bug report.v2.tavelo");

    QString suggested;
    opened.document.setPathChooser([&](const QString& s) {
        suggested = s;
        return QString();  // cancelled
    });
    tavelo::test::LogCapture log;
    EXPECT_EQ(opened.document.saveProject(dir.filePath("elsewhere")), std::nullopt);
    EXPECT_EQ(suggested, dir.filePath("Bug report.v2.tavelo")) << "beside the picture";
    EXPECT_TRUE(log.lines().isEmpty()) << "a cancelled save says nothing";
}

}  // namespace
