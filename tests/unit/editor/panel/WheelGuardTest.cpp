#include "editor/panel/WheelGuard.h"

#include <functional>

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "editor/panel/CanvasSizeSection.h"
#include "editor/panel/ControlsPanelView.h"
#include "editor/panel/SegmentedControl.h"
#include "editor/panel/SliderRow.h"
#include "platform/files/SettingsStore.h"
#include "styling/model/AppState.h"
#include "styling/model/StyleModel.h"
#include "styling/redaction/ScreenshotRedaction.h"

using namespace tavelo::editor;
using tavelo::styling::AppState;
using tavelo::styling::ScreenshotRedaction;
using tavelo::styling::StyleModel;

namespace {

int argc = 1;
char arg0[] = "WheelGuardTest";
char* argv[] = {arg0};

void noRedaction(const QImage&, tavelo::styling::SensitiveLinesCompletion done) {
    done(std::vector<QRect>{});
}

// A turn of the wheel reaching a control. (From the window system it first reaches the
// innermost widget under the pointer and travels up to the control; a test event is not passed
// up, so it is sent to the control itself. The end-to-end test turns a real wheel.)
void turnWheelOver(QWidget& control, int steps = -1) {
    const QPoint at = control.rect().center();
    QWheelEvent wheel(at, control.mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&control, &wheel);
}

// What a control shows: a number box's text, a list's item, a slider's position.
QString shownValue(QWidget& control) {
    if (auto* box = qobject_cast<QAbstractSpinBox*>(&control)) {
        return box->text();
    }
    if (auto* list = qobject_cast<QComboBox*>(&control)) {
        return list->currentText();
    }
    if (auto* slider = qobject_cast<QSlider*>(&control)) {
        return QString::number(slider->value());
    }
    return {};
}

void dropFocus() {
    if (QWidget* focus = QApplication::focusWidget()) {
        focus->clearFocus();
    }
}

class WheelGuardTest : public ::testing::Test {
protected:
    WheelGuardTest() {
        QImage shot(480, 300, QImage::Format_RGB32);
        shot.fill(QColor(240, 240, 236));
        model = std::make_unique<StyleModel>(shot);
        redaction = std::make_unique<ScreenshotRedaction>(*model, noRedaction);
        panel = std::make_unique<ControlsPanelView>(*model, *redaction, AppState::shared(), store);
        // Short, so the panel scrolls.
        panel->resize(ControlsPanelView::columnWidth, 360);
        panel->show();
        QApplication::setActiveWindow(panel.get());
    }

    QApplication app{argc, argv};
    QTemporaryDir dir;
    tavelo::platform::SettingsStore store{dir.filePath("settings.ini")};
    std::unique_ptr<StyleModel> model;
    std::unique_ptr<ScreenshotRedaction> redaction;
    std::unique_ptr<ControlsPanelView> panel;
};

// Over every kind of control in the panel, the wheel scrolls the panel and changes nothing, also
// once the pointer has left (a spin box would write what the wheel set when it loses the focus);
// a control clicked into takes the wheel.
TEST_F(WheelGuardTest, TheWheelScrollsOverEveryKindOfControlAndMovesOnlyOneClickedInto) {
    // A canvas shape of the user's own, so its two number boxes show too. (In this order: a
    // turn of the list hides them, and an export size disables the list.)
    model->setCanvasAspect(QSizeF(1.7, 1));
    const struct {
        const char* name;
        std::function<QWidget&()> control;
        // The model's value the control sets, as text.
        std::function<QString()> setting;
    } cases[] = {
        {"custom shape number box",
         [&]() -> QWidget& { return panel->canvasSizeBox().customWidth(); },
         [&] { return QString::number(model->canvasAspect().width()); }},
        {"shape combo box", [&]() -> QWidget& { return panel->canvasSizeBox().shapePicker(); },
         [&] { return QString::number(model->canvasAspect().width()); }},
        {"export width spin box",
         [&]() -> QWidget& { return panel->canvasSizeBox().outputWidth(); },
         [&] { return QString::number(model->outputSize().width()); }},
        {"export height spin box",
         [&]() -> QWidget& { return panel->canvasSizeBox().outputHeight(); },
         [&] { return QString::number(model->outputSize().height()); }},
        {"slider", [&]() -> QWidget& { return panel->slider("Corner Radius").slider(); },
         [&] { return QString::number(model->cornerRadius()); }},
    };
    QScrollArea& area = panel->scrollArea();
    QScrollBar* bar = area.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    for (const auto& c : cases) {
        QWidget& control = c.control();
        area.ensureWidgetVisible(&control);
        ASSERT_TRUE(control.isVisible()) << c.name;
        const QString before = c.setting();
        const QString shownBefore = shownValue(control);
        const int scrolled = bar->value();
        dropFocus();
        turnWheelOver(control, bar->value() == bar->maximum() ? 1 : -1);
        EXPECT_NE(bar->value(), scrolled) << c.name << ": the panel did not scroll";
        EXPECT_FALSE(control.hasFocus()) << c.name << ": the wheel gave it the focus";
        dropFocus();  // the pointer moves on; a focused spin box would write now
        EXPECT_EQ(c.setting(), before) << c.name;
        EXPECT_EQ(shownValue(control), shownBefore) << c.name;
    }

    // Clicked into, a control takes the wheel (where the wheel changes anything at all).
    for (const auto& c : cases) {
        QWidget& control = c.control();
        if (!WheelGuard::changesValueOnWheel(&control) || !control.isVisible()) {
            continue;
        }
        area.ensureWidgetVisible(&control);
        const QString before = shownValue(control);
        control.setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(control.hasFocus()) << c.name;
        const int scrolled = bar->value();
        turnWheelOver(control, 1);
        turnWheelOver(control, 1);
        dropFocus();
        EXPECT_EQ(bar->value(), scrolled) << c.name << ": scrolled while clicked into";
        EXPECT_NE(shownValue(control), before)
            << c.name << ": the focused control ignored the wheel";
    }
}

// Spin and combo boxes made after the guard, anywhere under its root, are guarded too; those
// elsewhere are not touched.
TEST(WheelGuardControls, ControlsAddedLaterAreGuardedAndOthersLeftAlone) {
    QApplication app(argc, argv);
    QWidget window;
    auto* guarded = new QWidget(&window);
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(guarded);
    new WheelGuard(guarded);
    auto* inner = new QHBoxLayout(guarded);
    auto* late = new QSpinBox(guarded);
    auto* combo = new QComboBox(guarded);
    combo->addItems({"one", "two", "three"});
    inner->addWidget(late);
    inner->addWidget(combo);
    auto* outside = new QSpinBox(&window);
    layout->addWidget(outside);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    turnWheelOver(*late);
    turnWheelOver(*combo);
    EXPECT_EQ(late->value(), 0);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(late->focusPolicy(), Qt::StrongFocus);
    turnWheelOver(*outside, 1);
    EXPECT_EQ(outside->value(), 1) << "a spin box outside the guarded area lost its wheel";
}

}  // namespace
