#include <gtest/gtest.h>

#include <cmath>

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "editor/annotate/AnnotationEditor.h"
#include "editor/annotate/AnnotationToolBar.h"
#include "editor/annotate/TextMarkField.h"
#include "editor/export/EditorDocument.h"
#include "editor/panel/ColorWell.h"
#include "editor/panel/ControlsPanelView.h"
#include "editor/panel/SliderRow.h"
#include "editor/preview/LivePreview.h"
#include "editor/tips/TipStore.h"
#include "editor/window/EditorView.h"
#include "platform/files/SettingsStore.h"
#include "styling/annotations/AnnotationShapes.h"
#include "styling/model/EditHistory.h"
#include "styling/model/ProjectFile.h"
#include "styling/model/StyleModel.h"
#include "support/DarkPalette.h"
#include "support/EditorDoubles.h"

namespace {

using tavelo::editor::EditorView;
using tavelo::styling::Annotation;
using Kind = Annotation::Kind;

int argc = 1;
char arg0[] = "AnnotationToolsTest";
char* argv[] = {arg0};

void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

class AnnotationToolsTest : public ::testing::Test {
protected:
    AnnotationToolsTest() {
        QDir().mkpath(dir.filePath("run"));
        QFile::setPermissions(dir.filePath("run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath("run")));
    }
    ~AnnotationToolsTest() override { qunsetenv("XDG_RUNTIME_DIR"); }

    std::unique_ptr<EditorView> makeView() {
        QImage shot(800, 500, QImage::Format_RGB32);
        shot.fill(QColor(240, 240, 236));
        // Stripes, so that what pixelates and blurs has something to change.
        for (int x = 0; x < shot.width(); x += 8) {
            QPainter(&shot).fillRect(x, 0, 3, shot.height(), QColor(30, 30, 40));
        }
        tavelo::editor::EditorServices services{
            clipboard, notifier, share, tips, store, dir.filePath("Desktop"), held.finder()};
        auto view =
            std::make_unique<EditorView>(std::make_unique<tavelo::styling::StyleModel>(shot),
                                         dir.filePath("Styled"), host, services);
        view->resize(EditorView::minimumEditorSize);
        view->show();
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        settle();
        return view;
    }

    // Where a screenshot pixel is shown in the preview.
    static QPoint at(EditorView& view, QPointF shotPoint) {
        const QRectF shot = view.preview().screenshotRect();
        const double k = shot.width() / view.viewModel().originalImage().width();
        return (shot.topLeft() + shotPoint * k).toPoint();
    }

    // Presses at the first point, moves through the others and releases at the last.
    static void drag(EditorView& view, const std::vector<QPointF>& path,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget& preview = view.preview();
        auto send = [&](QEvent::Type type, QPointF shotPoint, Qt::MouseButtons buttons) {
            const QPointF local = at(view, shotPoint);
            QMouseEvent event(type, local, preview.mapToGlobal(local), Qt::LeftButton, buttons,
                              modifiers);
            QApplication::sendEvent(&preview, &event);
        };
        send(QEvent::MouseButtonPress, path.front(), Qt::LeftButton);
        for (std::size_t i = 1; i < path.size(); ++i) {
            send(QEvent::MouseMove, path[i], Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, path.back(), Qt::NoButton);
        settle();
    }

    static void key(EditorView& view, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(view.window(), Qt::Key(key), modifiers);
        settle();
    }

    QTemporaryDir dir;
    QApplication app{argc, argv};
    tavelo::platform::SettingsStore store{dir.filePath("settings.ini")};
    tavelo::test::FakeEditorHost host;
    tavelo::test::RecordingClipboard clipboard;
    tavelo::test::RecordingNotifier notifier;
    tavelo::test::RecordingShareTargets share;
    tavelo::test::HeldRedactor held;
    tavelo::editor::TipStore tips{dir.filePath("tips.json")};
};

// Each tool, picked by its key, draws its own kind of mark where the mouse went, in the
// screenshot's pixels (the preview shows the screenshot scaled down); the preview has drawn it.
TEST_F(AnnotationToolsTest, EveryToolDrawsItsMarkWhereTheMouseGoes) {
    const struct {
        Qt::Key key;
        Kind kind;
        std::vector<QPointF> path;
    } cases[] = {
        {Qt::Key_A, Kind::arrow, {{100, 100}, {300, 200}, {400, 300}}},
        {Qt::Key_L, Kind::line, {{100, 400}, {500, 100}}},
        {Qt::Key_R, Kind::rectangle, {{150, 120}, {450, 320}}},
        {Qt::Key_E, Kind::ellipse, {{200, 150}, {600, 400}}},
        {Qt::Key_P, Kind::pen, {{100, 100}, {150, 140}, {220, 130}, {300, 200}}},
        {Qt::Key_H, Kind::highlighter, {{100, 250}, {400, 250}, {700, 252}}},
        {Qt::Key_N, Kind::step, {{640, 80}}},
        {Qt::Key_X, Kind::pixelate, {{50, 50}, {250, 150}}},
        {Qt::Key_B, Kind::blur, {{300, 50}, {500, 150}}},
        {Qt::Key_D, Kind::redact, {{550, 300}, {750, 380}}},
    };
    for (const auto& c : cases) {
        auto view = makeView();
        key(*view, c.key);
        const QImage before = view->preview().shownImage();
        drag(*view, c.path);
        const auto& marks = view->viewModel().annotations();
        ASSERT_EQ(marks.size(), 1u) << int(c.kind);
        const Annotation& a = marks.front();
        EXPECT_EQ(a.kind, c.kind);
        // Within a preview pixel of where the pointer was, in screenshot pixels.
        const double tolerance = 1.5 * view->preview().screenshotPixelsPerPoint();
        if (c.kind == Kind::pen || c.kind == Kind::highlighter) {
            ASSERT_EQ(a.points.size(), c.path.size());
            EXPECT_LE(QLineF(a.points.back(), c.path.back()).length(), tolerance);
        } else {
            EXPECT_LE(QLineF(a.start, c.path.front()).length(), tolerance) << int(c.kind);
            if (c.kind != Kind::step) {
                EXPECT_LE(QLineF(a.end, c.path.back()).length(), tolerance) << int(c.kind);
            }
        }
        view->preview().repaint();
        EXPECT_NE(view->preview().shownImage(), before) << int(c.kind);
    }
}

// Steps count up; text is typed in place and a text left empty goes away.
TEST_F(AnnotationToolsTest, StepsCountUpAndTextIsTypedInPlace) {
    auto view = makeView();
    key(*view, Qt::Key_N);
    for (double x : {100.0, 200.0, 300.0}) {
        drag(*view, {{x, 100}});
    }
    key(*view, Qt::Key_T);
    drag(*view, {{100, 300}});
    tavelo::editor::TextMarkField* field = view->preview().textEditor();
    ASSERT_TRUE(field->isVisible());
    QTest::keyClicks(field, "Look");
    QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
    settle();
    drag(*view, {{400, 300}});  // another text, left empty
    QTest::keyClick(view->preview().textEditor(), Qt::Key_Return, Qt::ControlModifier);
    settle();
    const auto& marks = view->viewModel().annotations();
    ASSERT_EQ(marks.size(), 4u);
    EXPECT_EQ(marks[0].number, 1);
    EXPECT_EQ(marks[1].number, 2);
    EXPECT_EQ(marks[2].number, 3);
    EXPECT_EQ(marks[3].kind, Kind::text);
    EXPECT_EQ(marks[3].text, "Look");

    // Double-clicked with the select tool, the text opens for editing again.
    key(*view, Qt::Key_V);
    const QPoint onText = at(*view, QPointF(110, 310));
    QTest::mouseDClick(&view->preview(), Qt::LeftButton, Qt::NoModifier, onText);
    settle();
    ASSERT_TRUE(view->preview().textEditor()->isVisible());
    EXPECT_EQ(view->preview().textEditor()->text(), "Look");
    // Esc ends the typing, and is not left to the window (whose Esc closes the editor).
    QKeyEvent overrideEsc(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(view->preview().textEditor(), &overrideEsc);
    EXPECT_TRUE(overrideEsc.isAccepted());
    QTest::keyClick(view->preview().textEditor(), Qt::Key_End,
                    Qt::ControlModifier);  // it opens all selected
    QTest::keyClicks(view->preview().textEditor(), "!");
    QTest::keyClick(view->preview().textEditor(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(view->preview().textEditor()->isVisible());
    EXPECT_EQ(view->viewModel().annotations()[3].text, "Look!");

    // Undo takes back one typing at a time, the first with the mark's creation; the text made
    // and left empty is no step at all.
    view->undoAction().trigger();
    EXPECT_EQ(view->viewModel().annotations()[3].text, "Look");
    view->undoAction().trigger();
    EXPECT_EQ(view->viewModel().annotations().size(), 3u);
}

// Enter starts a new line of the text and Ctrl+Enter ends it; while typing, no key reaches the
// window's shortcuts, so letters that pick tools are just letters. The field sits where the
// mark's text is drawn and takes the theme's colours.
TEST_F(AnnotationToolsTest, TextTakesSeveralLinesAndEveryKeyTypedIsText) {
    auto view = makeView();
    key(*view, Qt::Key_T);
    drag(*view, {{100, 300}});
    tavelo::editor::TextMarkField* field = view->preview().textEditor();
    ASSERT_TRUE(field->isVisible());
    for (const auto& [key, modifiers] :
         std::vector<std::pair<int, Qt::KeyboardModifiers>>{{Qt::Key_A, Qt::NoModifier},
                                                            {Qt::Key_V, Qt::NoModifier},
                                                            {Qt::Key_Delete, Qt::NoModifier},
                                                            {Qt::Key_Escape, Qt::NoModifier},
                                                            {Qt::Key_S, Qt::ControlModifier},
                                                            {Qt::Key_D, Qt::ControlModifier},
                                                            {Qt::Key_Z, Qt::ControlModifier}}) {
        QKeyEvent shortcut(QEvent::ShortcutOverride, key, modifiers);
        QApplication::sendEvent(field, &shortcut);
        EXPECT_TRUE(shortcut.isAccepted())
            << QKeySequence(key | modifiers).toString().toStdString();
    }
    QTest::keyClicks(field, "Save");
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClicks(field, "drafts");
    QTest::keyClick(field, Qt::Key_Enter);
    QTest::keyClicks(field, "daily");
    settle();
    EXPECT_TRUE(field->isVisible()) << "Enter ended the typing";
    EXPECT_EQ(view->annotations().tool(), tavelo::editor::AnnotationTool::text);
    const Annotation typed = view->viewModel().annotations().back();
    EXPECT_EQ(typed.text, "Save\ndrafts\ndaily");
    // The field grows with the lines, and its text starts where the mark's does.
    EXPECT_GE(field->height(), 3 * field->fontMetrics().height());
    const QPoint origin =
        at(*view, tavelo::styling::AnnotationShapes::textLineRects(typed).front().topLeft());
    EXPECT_LE((field->pos() - origin).manhattanLength(), 2);
    EXPECT_EQ(field->palette().color(QPalette::Base),
              QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(field->palette().color(QPalette::Text),
              QApplication::palette().color(QPalette::Text));

    QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
    settle();
    EXPECT_FALSE(field->isVisible());
    EXPECT_EQ(view->viewModel().annotations().back().text, "Save\ndrafts\ndaily");
    // Once typing has ended the tool keys are tool keys again.
    key(*view, Qt::Key_A);
    EXPECT_EQ(view->annotations().tool(), tavelo::editor::AnnotationTool::arrow);
}

// A click on the picture outside the field ends the typing and, with the text tool, does only
// that; the next click starts a new text.
TEST_F(AnnotationToolsTest, AClickOutsideEndsTheTypingAndStartsNothingElse) {
    auto view = makeView();
    key(*view, Qt::Key_T);
    drag(*view, {{100, 300}});
    tavelo::editor::TextMarkField* field = view->preview().textEditor();
    QTest::keyClicks(field, "One");
    QTest::mouseClick(&view->preview(), Qt::LeftButton, Qt::NoModifier, at(*view, {500, 100}));
    settle();
    EXPECT_FALSE(field->isVisible());
    EXPECT_TRUE(view->preview().hasFocus());
    ASSERT_EQ(view->viewModel().annotations().size(), 1u);
    EXPECT_EQ(view->viewModel().annotations()[0].text, "One");
    QTest::mouseClick(&view->preview(), Qt::LeftButton, Qt::NoModifier, at(*view, {500, 100}));
    settle();
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(view->viewModel().annotations().size(), 2u);
}

// The text field takes the theme's colours, light or dark, also when the theme changes while
// typing.
TEST_F(AnnotationToolsTest, TheTextFieldFollowsTheTheme) {
    const QPalette light = QApplication::palette();
    const QPalette dark = tavelo::test::darkPalette();
    auto view = makeView();
    key(*view, Qt::Key_T);
    drag(*view, {{100, 300}});
    tavelo::editor::TextMarkField* field = view->preview().textEditor();
    ASSERT_TRUE(field->isVisible());
    QTest::keyClicks(field, "Theme");
    for (const QPalette& theme : {dark, light}) {
        QApplication::setPalette(theme);
        settle();
        EXPECT_EQ(field->palette().color(QPalette::Base), theme.color(QPalette::Base));
        EXPECT_EQ(field->palette().color(QPalette::Text), theme.color(QPalette::Text));
        // What shows: the field's background is the theme's, around text in its colour.
        const QImage shown = field->grab().toImage();
        EXPECT_EQ(QColor(shown.pixel(shown.width() - 2, 1)), theme.color(QPalette::Base));
    }
}

// Shift keeps lines to eighth turns and boxes square.
TEST_F(AnnotationToolsTest, ShiftConstrainsLinesAndBoxes) {
    auto view = makeView();
    key(*view, Qt::Key_L);
    drag(*view, {{100, 100}, {300, 130}}, Qt::ShiftModifier);
    key(*view, Qt::Key_E);
    drag(*view, {{400, 100}, {520, 160}}, Qt::ShiftModifier);
    const auto& marks = view->viewModel().annotations();
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_NEAR(marks[0].end.y(), marks[0].start.y(), 1e-6);
    const QRectF box = marks[1].box();
    EXPECT_NEAR(box.width(), box.height(), 1e-6);
}

// The select tool moves a mark, resizes it by a handle, duplicates and deletes it.
TEST_F(AnnotationToolsTest, SelectMovesResizesDuplicatesAndDeletes) {
    auto view = makeView();
    key(*view, Qt::Key_R);
    drag(*view, {{200, 200}, {400, 300}});
    key(*view, Qt::Key_V);
    // Grab the left edge, where the stroke is.
    drag(*view, {{200, 250}, {250, 260}, {300, 280}});
    const double slack = 1.5 * view->preview().screenshotPixelsPerPoint();
    Annotation moved = view->viewModel().annotations().front();
    EXPECT_NEAR(moved.start.x(), 300, slack);
    EXPECT_NEAR(moved.start.y(), 230, slack);
    EXPECT_NEAR(moved.end.x(), 500, slack);
    // The handle at the end corner resizes.
    drag(*view, {moved.end, {600, 450}});
    const Annotation resized = view->viewModel().annotations().front();
    EXPECT_EQ(resized.start, moved.start);
    EXPECT_NEAR(resized.end.x(), 600, slack);
    EXPECT_NEAR(resized.end.y(), 450, slack);

    key(*view, Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(view->viewModel().annotations().size(), 2u);
    EXPECT_EQ(view->viewModel().annotations()[1].start, resized.start + QPointF(16, 16));
    key(*view, Qt::Key_Delete);
    key(*view, Qt::Key_Delete);  // the first is selected no more: nothing happens
    ASSERT_EQ(view->viewModel().annotations().size(), 1u);
    EXPECT_EQ(view->viewModel().annotations()[0], resized);
    // A press on no mark is left to the preview, and selects nothing.
    drag(*view, {{700, 60}});
    EXPECT_FALSE(view->annotations().selection().has_value());
}

// A mark drawn with a hundred moves, and a slider dragged through many values, each undo in
// one step; Ctrl+Shift+Z and Ctrl+Y redo.
TEST_F(AnnotationToolsTest, UndoTakesBackWholeGestures) {
    auto view = makeView();
    tavelo::styling::StyleModel& model = view->viewModel();
    key(*view, Qt::Key_P);
    std::vector<QPointF> path;
    for (int i = 0; i < 100; ++i) {
        path.emplace_back(100 + i * 5, 200 + 50 * std::sin(i / 10.0));
    }
    drag(*view, path);
    ASSERT_EQ(model.annotations().size(), 1u);

    auto& controls = static_cast<tavelo::editor::ControlsPanelView&>(view->controlsColumn());
    QSlider& slider = controls.slider("Corner Radius").slider();
    const double radius = model.cornerRadius();
    const QPoint handle = slider.rect().center();
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, handle);
    for (int step = 1; step <= 20; ++step) {
        slider.setValue(slider.minimum() + (slider.maximum() - slider.minimum()) * step / 40);
    }
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, handle);
    settle();
    ASSERT_NE(model.cornerRadius(), radius);
    const double dragged = model.cornerRadius();

    // An arrow key held on the slider: one step however often it repeats.
    slider.setFocus();
    const double beforeKeys = model.cornerRadius();
    for (bool repeat : {false, true, true, true, true}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(&slider, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(&slider, &release);
    settle();
    ASSERT_GT(model.cornerRadius(), beforeKeys);
    key(*view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model.cornerRadius(), dragged);

    key(*view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model.cornerRadius(), radius);
    EXPECT_EQ(model.annotations().size(), 1u);
    key(*view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(model.annotations().empty());
    EXPECT_FALSE(view->undoAction().isEnabled());
    key(*view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(model.annotations().size(), 1u);
    key(*view, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(model.cornerRadius(), dragged);
    key(*view, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_GT(model.cornerRadius(), dragged);
    EXPECT_FALSE(view->redoAction().isEnabled());
}

// A drag through the colour dialog's colours is one step too, though the dialog is a window of
// its own.
TEST_F(AnnotationToolsTest, ADragInTheColourDialogIsOneStep) {
    auto view = makeView();
    key(*view, Qt::Key_A);
    drag(*view, {{100, 100}, {300, 300}});
    const tavelo::styling::Color drawn = view->viewModel().annotations().front().color;
    tavelo::editor::ColorWell& well = view->annotationBar().colorWell();
    well.openDialog();
    settle();
    QColorDialog* dialog = well.dialog();
    ASSERT_NE(dialog, nullptr);
    const QPoint inside = dialog->rect().center();
    QTest::mousePress(dialog, Qt::LeftButton, Qt::NoModifier, inside);
    for (int hue = 0; hue < 360; hue += 30) {
        dialog->setCurrentColor(QColor::fromHsv(hue, 200, 200));
    }
    QTest::mouseRelease(dialog, Qt::LeftButton, Qt::NoModifier, inside);
    settle();
    dialog->accept();
    settle();
    ASSERT_NE(view->viewModel().annotations().front().color, drawn);
    view->undoAction().trigger();
    EXPECT_EQ(view->viewModel().annotations().front().color, drawn);
    view->undoAction().trigger();
    EXPECT_TRUE(view->viewModel().annotations().empty());
}

// Colour and width apply to the selected mark and to the next ones, in this editor and the
// next (the settings keep them).
TEST_F(AnnotationToolsTest, TheLastColourAndWidthAreRemembered) {
    {
        auto view = makeView();
        key(*view, Qt::Key_A);
        drag(*view, {{100, 100}, {300, 300}});
        view->annotationBar().widthBox().setValue(12);
        view->annotations().setColor(tavelo::styling::Color{0, 0.5, 1, 1});
        const Annotation& a = view->viewModel().annotations().front();
        EXPECT_EQ(a.width, 12);
        EXPECT_EQ(a.color, (tavelo::styling::Color{0, 0.5, 1, 1}));
    }
    auto next = makeView();
    EXPECT_EQ(next->annotationBar().widthBox().value(), 12);
    key(*next, Qt::Key_E);
    drag(*next, {{100, 100}, {300, 300}});
    const Annotation& b = next->viewModel().annotations().front();
    EXPECT_EQ(b.width, 12);
    EXPECT_EQ(b.color, (tavelo::styling::Color{0, 0.5, 1, 1}));
}

// Save Project writes the screenshot with its marks and style; opening that document in a new
// editor shows the same, with nothing to undo.
TEST_F(AnnotationToolsTest, ASavedProjectOpensAsItWasSaved) {
    const QString path = dir.filePath("work.tavelo");
    std::vector<Annotation> marks;
    {
        auto view = makeView();
        key(*view, Qt::Key_A);
        drag(*view, {{100, 100}, {300, 300}});
        key(*view, Qt::Key_N);
        drag(*view, {{500, 100}});
        view->viewModel().setCornerRadius(33);
        view->document().setPathChooser([&](const QString&) { return dir.filePath("work"); });
        view->window()->findChild<QAction*>("saveProject")->trigger();
        marks = view->viewModel().annotations();
    }
    const tavelo::styling::ProjectFile::Loaded loaded = tavelo::styling::ProjectFile::load(path);
    ASSERT_FALSE(loaded.screenshot.isNull()) << loaded.error.toStdString();
    // As if a newer Tavelo had written it: its own field must come back on the next save.
    QJsonObject document = loaded.document;
    document.insert("canvas", QJsonObject{{"aspect", "4:3"}});
    auto view = makeView();
    ASSERT_EQ(view->document().openDocument(document), std::nullopt);
    EXPECT_EQ(view->viewModel().annotations(), marks);
    EXPECT_EQ(view->viewModel().cornerRadius(), 33);
    EXPECT_FALSE(view->undoAction().isEnabled());

    const QString again = dir.filePath("again.tavelo");
    ASSERT_EQ(view->document().saveProjectTo(again), std::nullopt);
    EXPECT_EQ(tavelo::styling::ProjectFile::load(again).document.value("canvas"),
              document.value("canvas"));
}

}  // namespace
