#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "editor/annotate/AnnotationEditor.h"
#include "editor/annotate/AnnotationToolBar.h"
#include "editor/preview/LivePreview.h"
#include "editor/tips/TipStore.h"
#include "editor/window/EditorView.h"
#include "editor/window/FieldKeyRouter.h"
#include "platform/files/SettingsStore.h"
#include "styling/model/StyleModel.h"
#include "support/EditorDoubles.h"

namespace {

using tavelo::editor::AnnotationTool;
using tavelo::editor::EditorView;
using tavelo::editor::FieldKeyRouter;

int argc = 1;
char arg0[] = "FieldKeyRouterTest";
char* argv[] = {arg0};

void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

// The editor with one rectangle drawn and selected, and the select tool in hand.
class FieldKeyRouterTest : public ::testing::Test {
protected:
    FieldKeyRouterTest() {
        QDir().mkpath(dir.filePath("run"));
        QFile::setPermissions(dir.filePath("run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath("run")));
        host.closeOnSave = false;
        host.closeOnCopy = false;
    }
    ~FieldKeyRouterTest() override { qunsetenv("XDG_RUNTIME_DIR"); }

    std::unique_ptr<EditorView> makeView() {
        QImage shot(800, 500, QImage::Format_RGB32);
        shot.fill(QColor(240, 240, 236));
        tavelo::editor::EditorServices services{
            clipboard, notifier, share, tips, store, dir.filePath("Desktop"), held.finder()};
        auto view =
            std::make_unique<EditorView>(std::make_unique<tavelo::styling::StyleModel>(shot),
                                         dir.filePath("Styled"), host, services);
        view->resize(1366, 740);
        view->show();
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        settle();
        view->annotations().setTool(AnnotationTool::rectangle);
        const QRectF shotRect = view->preview().screenshotRect();
        const auto at = [&](QPointF p) { return (shotRect.topLeft() + p * k(*view)).toPoint(); };
        QTest::mousePress(&view->preview(), Qt::LeftButton, Qt::NoModifier, at({200, 150}));
        QTest::mouseMove(&view->preview(), at({400, 300}));
        QTest::mouseRelease(&view->preview(), Qt::LeftButton, Qt::NoModifier, at({400, 300}));
        view->annotations().setTool(AnnotationTool::select);
        view->annotations().select(0);
        settle();
        return view;
    }

    static double k(EditorView& view) {
        return view.preview().screenshotRect().width() / view.viewModel().originalImage().width();
    }

    // The rectangle's left edge, where a click selects it.
    static QPoint onMark(EditorView& view) {
        const QRectF shotRect = view.preview().screenshotRect();
        return (shotRect.topLeft() + QPointF(200, 220) * k(view)).toPoint();
    }

    // A key as the window system delivers it: first the shortcut check, then the press, to the
    // focus widget.
    static void type(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key(key), modifiers);
        settle();
    }

    // A click into a field. A list would open and hold the pointer: it is given the focus as
    // the click does.
    static void clickInto(QWidget& field) {
        for (QWidget* w = field.parentWidget(); w; w = w->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(w)) {
                area->ensureWidgetVisible(&field);
            }
        }
        if (qobject_cast<QComboBox*>(&field) != nullptr) {
            field.setFocus(Qt::MouseFocusReason);
        } else {
            QTest::mouseClick(&field, Qt::LeftButton, Qt::NoModifier, field.rect().center());
        }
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

// Which keys a spin box leaves to the window: tool letters and undo/redo, not what it types.
TEST(FieldKeyRouterKeys, ASpinBoxKeepsDigitsAndEditingKeysAndLeavesCanvasKeys) {
    // The platform's key bindings say what undo and redo are.
    QApplication app(argc, argv);
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool canvas;
    } cases[] = {
        {"tool key A", Qt::Key_A, Qt::NoModifier, true},
        {"tool key V", Qt::Key_V, Qt::NoModifier, true},
        {"undo", Qt::Key_Z, Qt::ControlModifier, true},
        {"redo", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, true},
        {"redo as Ctrl+Y", Qt::Key_Y, Qt::ControlModifier, true},
        {"digit", Qt::Key_5, Qt::NoModifier, false},
        {"keypad digit", Qt::Key_5, Qt::KeypadModifier, false},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, false},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, false},
        {"arrow up", Qt::Key_Up, Qt::NoModifier, false},
        {"select all", Qt::Key_A, Qt::ControlModifier, false},
        {"Alt+letter (menus)", Qt::Key_F, Qt::AltModifier, false},
    };
    for (const auto& c : cases) {
        const QKeyEvent event(QEvent::ShortcutOverride, c.key, c.modifiers);
        EXPECT_EQ(FieldKeyRouter::isCanvasKey(event), c.canvas) << c.name;
    }
}

// After a click into any of the editor's fields, a click on the picture gives the keys back:
// Delete removes the selected mark and Ctrl+Z brings it back.
TEST_F(FieldKeyRouterTest, AClickOnThePictureGivesTheKeysBackFromEveryKindOfField) {
    auto view = makeView();
    const struct {
        const char* name;
        std::function<QWidget*(EditorView&)> field;
    } cases[] = {
        {"stroke width", [](EditorView& v) { return &v.annotationBar().widthBox(); }},
        {"text size", [](EditorView& v) { return &v.annotationBar().fontSizeBox(); }},
        {"export width",
         [](EditorView& v) {
             for (auto* box : v.controlsColumn().findChildren<QSpinBox*>()) {
                 if (box->accessibleName() == "Export Width") {
                     return static_cast<QWidget*>(box);
                 }
             }
             return static_cast<QWidget*>(nullptr);
         }},
        {"canvas shape", [](EditorView& v) { return v.findChild<QComboBox*>("canvasShape"); }},
        {"a switch",
         [](EditorView& v) {
             for (auto* box : v.controlsColumn().findChildren<QCheckBox*>()) {
                 if (box->text() == "Show Watermark") {
                     return static_cast<QWidget*>(box);
                 }
             }
             return static_cast<QWidget*>(nullptr);
         }},
    };
    for (const auto& c : cases) {
        QWidget* field = c.field(*view);
        ASSERT_NE(field, nullptr) << c.name;
        field->setEnabled(true);
        clickInto(*field);
        ASSERT_TRUE(field->hasFocus()) << c.name;
        QTest::mouseClick(&view->preview(), Qt::LeftButton, Qt::NoModifier, onMark(*view));
        settle();
        EXPECT_TRUE(view->preview().hasFocus()) << c.name;
        ASSERT_TRUE(view->annotations().selection().has_value()) << c.name;
        type(Qt::Key_Delete);
        EXPECT_TRUE(view->viewModel().annotations().empty()) << c.name;
        type(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(view->viewModel().annotations().size(), 1u) << c.name;
    }
}

// In a spin box, Delete edits the number and leaves the mark; the tool keys and undo still
// reach the canvas; Esc hands the keys back without going on to the window (where Esc closes
// the editor), and Enter takes the number and hands them back too.
TEST_F(FieldKeyRouterTest, ASpinBoxTypesNumbersButLeavesToolKeysUndoAndEscToTheCanvas) {
    auto view = makeView();
    QSpinBox& width = view->annotationBar().widthBox();
    clickInto(width);
    ASSERT_TRUE(width.hasFocus());
    width.selectAll();
    type(Qt::Key_Delete);
    EXPECT_EQ(view->viewModel().annotations().size(), 1u);
    EXPECT_TRUE(width.hasFocus());
    type(Qt::Key_9);
    EXPECT_EQ(width.text(), "9 px");

    type(Qt::Key_A);
    EXPECT_EQ(view->annotations().tool(), AnnotationTool::arrow);
    view->annotations().setTool(AnnotationTool::select);
    view->annotations().select(0);
    clickInto(width);
    type(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(view->viewModel().annotations().empty()) << "undo did not reach the canvas";
    type(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view->viewModel().annotations().size(), 1u) << "redo did not reach the canvas";

    clickInto(width);
    QKeyEvent overrideEsc(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &overrideEsc);
    EXPECT_TRUE(overrideEsc.isAccepted()) << "Esc would reach the window";
    type(Qt::Key_Escape);
    EXPECT_TRUE(view->preview().hasFocus());

    view->annotations().select(0);
    clickInto(width);
    width.selectAll();
    type(Qt::Key_7);
    type(Qt::Key_Return);
    EXPECT_TRUE(view->preview().hasFocus());
    EXPECT_EQ(view->viewModel().annotations()[0].width, 7);
}

// A click on the window's background gives the keys back and lets go of the mark; one on the
// panel's background gives the keys back and keeps the mark.
TEST_F(FieldKeyRouterTest, AClickOnTheBackgroundGivesTheKeysBackAndOutsideThePanelDeselects) {
    auto view = makeView();
    clickInto(view->annotationBar().widthBox());
    QWidget& panel = view->controlsColumn();
    QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(4, panel.height() - 4));
    settle();
    EXPECT_TRUE(view->preview().hasFocus());
    EXPECT_TRUE(view->annotations().selection().has_value());

    clickInto(view->annotationBar().widthBox());
    // Between the preview and the window's edge: the content's padding.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(EditorView::contentPadding / 2, view->height() - 10));
    settle();
    EXPECT_TRUE(view->preview().hasFocus());
    EXPECT_FALSE(view->annotations().selection().has_value());

    // So does a click on the preview beside the picture.
    view->annotations().select(0);
    QTest::mouseClick(&view->preview(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    settle();
    EXPECT_FALSE(view->annotations().selection().has_value());
}

}  // namespace
