/*
 * Drives the controls column of the editor in both directions: clicks and slider moves go in
 * through the widgets and are read back from the model, and model changes are read back from the
 * widgets. The fixture's build() creates the model, the redaction and the panel in that order, and
 * has to run before a test touches them. Settings live in a temporary directory, but the
 * application state is one shared object, so a test that changes it has to put it back. The last
 * test leaves the fixture aside and works on a whole editor window.
 */
#include "editor/ControlsPanelView.h"

#include <optional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include "editor/ColorWell.h"
#include "editor/GradientArea.h"
#include "editor/PanelSection.h"
#include "editor/PresetStrip.h"
#include "editor/PresetSwatch.h"
#include "editor/ScreenshotPreviewView.h"
#include "editor/SegmentedControl.h"
#include "editor/SliderRow.h"
#include "editor/StyledPreviewWidget.h"
#include "editor/TipStore.h"
#include "platform/files/SettingsStore.h"
#include "styling/AppState.h"
#include "styling/GradientPresets.h"
#include "styling/Palette.h"
#include "styling/PreviewRedaction.h"
#include "styling/PreviewViewModel.h"
#include "styling/UserPresets.h"
#include "support/EditorDoubles.h"

using namespace tavelo::editor;
using tavelo::editor::EditorServices;
using tavelo::styling::AppState;
using tavelo::styling::Color;
using tavelo::styling::PreviewRedaction;
using tavelo::styling::PreviewViewModel;
using tavelo::styling::SystemColor;
using tavelo::styling::systemColor;

namespace {

// QApplication keeps a reference to argc and uses argv for as long as it lives, so these have
// static storage and outlast every application object made here.
int argc = 1;
char arg0[] = "ControlsPanelViewTest";
char* argv[] = {arg0};

QImage screenshot(QSize size = {480, 300}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(240, 240, 236));
    return image;
}

// Never called: these tests do not switch redaction on long enough to need a result.
void noRedaction(const QImage&, tavelo::styling::SensitiveLinesCompletion done) {
    // Answers at once, inside the call, with no rectangles, so a request would find nothing to
    // cover and leave nothing pending.
    done(std::vector<QRect>{});
}

class ControlsPanelViewTest : public ::testing::Test {
protected:
    // The image size matters because the model derives its starting padding from it; a test that
    // needs padding outside the sliders' ranges passes its own size.
    void build(QSize image = {480, 300}) {
        model = std::make_unique<PreviewViewModel>(screenshot(image));
        redaction = std::make_unique<PreviewRedaction>(*model, noRedaction);
        // The settings file is in the test's own directory, so presets saved by one test do not
        // turn up in the next.
        panel = std::make_unique<ControlsPanelView>(
            *model, *redaction, AppState::shared(),
            std::make_unique<tavelo::platform::SettingsStore>(dir.filePath("Tavelo.conf")));
        panel->resize(ControlsPanelView::columnWidth, 800);
        // The panel must be shown, since isVisible() is false for any child of a hidden window and
        // many checks below rely on it.
        panel->show();
        panel->loadUserPresets();
    }

    // What a user's drag to `position` does: the slider moves and reports its new value.
    static void drag(SliderRow& row, int position) {
        // While the slider is held down, setValue() emits sliderMoved as well as valueChanged,
        // which a plain setValue() does not. Setting the position the slider already has emits
        // neither, so a drag has to end somewhere new to count as a move.
        row.slider().setSliderDown(true);
        row.slider().setValue(position);
        row.slider().setSliderDown(false);
    }

    // Members are destroyed in reverse order: the panel goes before the redaction and model it was
    // given, and the application goes last, because widgets must not outlive it.
    QApplication app{argc, argv};
    QTemporaryDir dir;
    std::unique_ptr<PreviewViewModel> model;
    std::unique_ptr<PreviewRedaction> redaction;
    std::unique_ptr<ControlsPanelView> panel;
};

// A turn of the wheel anywhere over the panel scrolls it, over a slider and a preset strip too;
// a slider takes the wheel only once it has the focus.
TEST_F(ControlsPanelViewTest, theWheelScrollsThePanelAndMovesOnlyAFocusedSlider) {
    build();
    // The gradient strips are on show only in colour mode, and the second part of this test needs
    // one under the wheel.
    model->setUseBlurredBackground(false);
    panel->resize(ControlsPanelView::columnWidth, 360);
    // A widget gets the keyboard focus only in the active window, so without this the setFocus()
    // further down might not take effect.
    QApplication::setActiveWindow(panel.get());
    QScrollBar* bar = panel->scrollArea().verticalScrollBar();
    // At a height of 360 the contents must overflow; with nothing to scroll, the checks on the bar
    // would prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    auto turnWheelOver = [](QWidget& widget) {
        const QPoint at = widget.rect().center();
        // An angle delta of -120 is one notch towards the user, which scrolls down.
        QWheelEvent wheel(at, widget.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent() delivers before it returns, and Qt passes a wheel event that a widget
        // ignores on to its parent. That is how a turn over a slider can reach the scroll area.
        QApplication::sendEvent(&widget, &wheel);
    };

    SliderRow& corner = panel->slider("Corner Radius");
    const double radius = model->cornerRadius();
    turnWheelOver(corner.slider());
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(model->cornerRadius(), radius);

    // Back to the top, so that the next check sees only the scrolling caused over the strip.
    bar->setValue(0);
    QWidget& strip = *panel->gradientArea().linearStrip().viewport();
    ASSERT_TRUE(strip.isVisible());
    turnWheelOver(strip);
    EXPECT_GT(bar->value(), 0);

    corner.slider().setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(corner.slider().hasFocus());
    // Read after the focus has moved, so that any scrolling done to bring the slider into view is
    // not blamed on the wheel.
    const int before = bar->value();
    turnWheelOver(corner.slider());
    EXPECT_NE(model->cornerRadius(), radius);
    EXPECT_EQ(bar->value(), before);
}

// On a short screen the panel says that Redact and Watermark lie further down, and takes the
// user there.
TEST_F(ControlsPanelViewTest, aShortPanelSaysWhereRedactAndWatermarkAre) {
    build();
    auto* hint = panel->findChild<QToolButton*>("moreBelow");
    ASSERT_NE(hint, nullptr);
    panel->resize(ControlsPanelView::columnWidth, 1400);
    // Pending events are handled before each look at the hint, so that the layout has caught up
    // with the new height.
    QApplication::processEvents();
    EXPECT_FALSE(hint->isVisible());

    panel->resize(ControlsPanelView::columnWidth, 420);
    QApplication::processEvents();
    EXPECT_TRUE(hint->isVisible());
    hint->click();
    QApplication::processEvents();
    EXPECT_FALSE(hint->isVisible());
    // visibleRegion() leaves out what the scroll area clips, so a height above zero means that
    // part of the switch is really on screen, not merely flagged visible.
    EXPECT_TRUE(panel->watermarkToggle().visibleRegion().boundingRect().height() > 0);
}

// Each slider says its value, in the model's units, as it moves.
TEST_F(ControlsPanelViewTest, eachSliderShowsItsValue) {
    build();
    SliderRow& corner = panel->slider("Corner Radius");
    model->setCornerRadius(40);
    EXPECT_EQ(corner.valueText(), "40");
    // Halfway along 0 to 150 is 75. The line above sets the value through the model and this one
    // through the slider, so the text has to follow both.
    drag(corner, SliderRow::steps / 2);
    EXPECT_EQ(corner.valueText(), "75");
    SliderRow& offset = panel->slider("Y Offset");
    model->setShadowOffset({0, -5});
    EXPECT_EQ(offset.valueText(), "-5");
}

// The inset frame leaves no margin for the watermark: its switch is off limits, and says why.
TEST_F(ControlsPanelViewTest, theWatermarkSwitchWaitsWhileTheInsetIsOn) {
    build();
    auto* hint = panel->findChild<QLabel*>("watermarkHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(panel->watermarkToggle().isEnabled());
    // isVisibleTo() asks whether the hint would show if the panel did, so the answer does not
    // depend on the state of the window.
    EXPECT_FALSE(hint->isVisibleTo(panel.get()));
    model->setUseInset(true);
    EXPECT_FALSE(panel->watermarkToggle().isEnabled());
    EXPECT_TRUE(hint->isVisibleTo(panel.get()));
    model->setUseInset(false);
    EXPECT_TRUE(panel->watermarkToggle().isEnabled());
}

TEST_F(ControlsPanelViewTest, slidersCoverTheirRangesFinelyAndWriteTheirOwnProperty) {
    build();
    const struct {
        const char* caption;
        double minimum, maximum;
        std::function<double(const PreviewViewModel&)> read;
    } cases[] = {
        {"Intensity", 1, 40, [](auto& m) { return m.blurRadius(); }},
        {"Corner Radius", 0, 150, [](auto& m) { return m.cornerRadius(); }},
        {"Shadow Blur", 0, 30, [](auto& m) { return m.shadowBlur(); }},
        {"X Offset", -20, 20, [](auto& m) { return m.shadowOffset().width(); }},
        {"Y Offset", -20, 20, [](auto& m) { return m.shadowOffset().height(); }},
        {"Inset Width", 0, 100, [](auto& m) { return m.insetWidth(); }},
        {"Horizontal", 0, 300, [](auto& m) { return m.padding(); }},
        {"Vertical", 40, 300, [](auto& m) { return m.verticalPadding(); }},
        {"Angle", 0, 360, [](auto& m) { return m.gradientAngle(); }},
    };
    for (const auto& c : cases) {
        // The angle row belongs to the gradient area and is fetched from there, while the other
        // captions are looked up on the panel itself.
        SliderRow& row = c.caption == std::string("Angle") ? panel->gradientArea().angleRow()
                                                           : panel->slider(c.caption);
        // Only the start is compared because the angle's caption also carries its degrees.
        EXPECT_EQ(row.caption().startsWith(c.caption), true) << c.caption;
        drag(row, 0);
        EXPECT_DOUBLE_EQ(c.read(*model), c.minimum) << c.caption;
        drag(row, SliderRow::steps);
        EXPECT_DOUBLE_EQ(c.read(*model), c.maximum) << c.caption;
        // Continuous in practice: one step is far below a hundredth of the range.
        drag(row, SliderRow::steps / 3 + 1);
        // For "X Offset" this is -20 + 40 / 3, about -6.67, with a tolerance of 0.04; for "Corner
        // Radius" it is 50, within 0.15. A coarse slider would miss that, as its position is up to
        // one step past the third.
        const double third = c.minimum + (c.maximum - c.minimum) / 3;
        EXPECT_NEAR(c.read(*model), third, (c.maximum - c.minimum) / 1000) << c.caption;
    }
    // Each offset slider leaves the other component as it was.
    model->setShadowOffset({3.5, -7.25});
    // The middle of -20 to 20 is 0, so the width goes from 3.5 to 0 while the height must stay at
    // -7.25.
    drag(panel->slider("X Offset"), SliderRow::steps / 2);
    EXPECT_EQ(model->shadowOffset(), QSizeF(0, -7.25));
}

TEST_F(ControlsPanelViewTest, aValueOutsideASlidersRangeStaysUntilThatSliderMoves) {
    build({2800, 210});  // padding 400 (above 300), vertical padding 30 (below 40)
    // 400 is above this slider's end at 150, and the blur radius of 0.25 on the next line is below
    // its start at 1. Together with the padding, that puts values beyond both ends.
    model->setCornerRadius(400);
    model->setBlurRadius(0.25);
    // The spy starts after the setup, so it records only what the panel's reactions write. It
    // would also catch a write followed by a restore, which the comparisons of values alone would
    // miss.
    QSignalSpy writes(model.get(), &PreviewViewModel::willChange);

    // Everything that re-reads the model: other sliders, pickers, presets, toggles.
    drag(panel->slider("Shadow Blur"), SliderRow::steps / 2);
    panel->setStyleMode(StyleMode::blur);
    panel->setStyleMode(StyleMode::color);
    tavelo::styling::applyLinearPreset(*model, tavelo::styling::gradientPresets()[1]);
    panel->insetToggle().click();
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(model->padding(), 400);
    EXPECT_DOUBLE_EQ(model->verticalPadding(), 30);
    EXPECT_DOUBLE_EQ(model->cornerRadius(), 400);
    EXPECT_DOUBLE_EQ(model->blurRadius(), 0.25);
    for (const QList<QVariant>& write : writes) {
        // The first argument of the signal names the property about to change.
        const auto property = write[0].value<PreviewViewModel::Property>();
        EXPECT_NE(property, PreviewViewModel::Property::padding);
        EXPECT_NE(property, PreviewViewModel::Property::verticalPadding);
    }

    // Once moved, the slider only produces values inside its range. It shows such a value at
    // its end, so a move starts from there.
    drag(panel->slider("Horizontal"), SliderRow::steps - 1);
    // One step short of the end comes first because the slider already stands at its end for 400;
    // dragging it straight there would move nothing, and the padding would stay at 400.
    EXPECT_LT(model->padding(), 300);
    drag(panel->slider("Horizontal"), SliderRow::steps);
    EXPECT_DOUBLE_EQ(model->padding(), 300);
    // The same at the low end: 30 is shown at position 0, so the drag goes to 1 before it returns
    // to 0.
    drag(panel->slider("Vertical"), 1);
    EXPECT_GT(model->verticalPadding(), 40);
    drag(panel->slider("Vertical"), 0);
    EXPECT_DOUBLE_EQ(model->verticalPadding(), 40);
}

TEST_F(ControlsPanelViewTest, theAngleCaptionTruncatesTowardZero) {
    const struct {
        double degrees;
        const char* caption;
    } cases[] = {{90, "Angle 90°"},  {37.9, "Angle 37°"},   {359.99, "Angle 359°"}, {0, "Angle 0°"},
                 {-0.5, "Angle 0°"}, {-37.9, "Angle -37°"}, {720.4, "Angle 720°"}};
    // Truncation drops the fraction without rounding: 359.99 gives 359 and -37.9 gives -37. -0.5
    // must read 0 and not -0, and 720.4 stays 720 instead of wrapping into one turn.
    for (const auto& c : cases) {
        EXPECT_EQ(GradientArea::angleCaption(c.degrees), QString::fromUtf8(c.caption));
    }
    build();
    model->setGradientAngle(37.9);
    EXPECT_EQ(panel->gradientArea().angleRow().caption(), QString::fromUtf8("Angle 37°"));
}

TEST_F(ControlsPanelViewTest, theStylePickerSwapsTheGradientAreaForTheBlurBox) {
    build();
    GradientArea& area = panel->gradientArea();
    EXPECT_TRUE(panel->gradientBox().isVisible());
    EXPECT_TRUE(area.linearPresetsBox().isVisible());
    EXPECT_FALSE(area.meshPresetsBox().isVisible());
    EXPECT_FALSE(panel->blurBox().isVisible());

    panel->gradientPicker().segment(1)->click();  // "Mesh": the model follows at once
    EXPECT_TRUE(model->useMeshGradient());
    EXPECT_TRUE(area.meshPresetsBox().isVisible());
    EXPECT_TRUE(area.meshColorsBox().isVisible());
    EXPECT_FALSE(area.directionBox().isVisible());
    // An unusual angle serves as a marker: if switching to blur and back reset the gradient, 123
    // would be gone.
    model->setGradientAngle(123);

    panel->stylePicker().segment(0)->click();  // "Blur"
    EXPECT_TRUE(model->useBlurredBackground());
    EXPECT_FALSE(panel->gradientBox().isVisible());
    // The area is hidden along with the box that holds it, so its own flag need not be set for
    // this to be false.
    EXPECT_FALSE(area.isVisible());
    EXPECT_TRUE(panel->blurBox().isVisible());

    panel->stylePicker().segment(1)->click();  // "Color": the mesh boxes again, nothing lost
    EXPECT_FALSE(model->useBlurredBackground());
    EXPECT_TRUE(model->useMeshGradient());
    EXPECT_DOUBLE_EQ(model->gradientAngle(), 123);
    EXPECT_TRUE(area.meshPresetsBox().isVisible());
    EXPECT_FALSE(panel->blurBox().isVisible());

    // The chosen segment again changes nothing and writes nothing.
    QSignalSpy writes(model.get(), &PreviewViewModel::willChange);
    panel->stylePicker().segment(1)->click();
    panel->gradientPicker().segment(1)->click();
    // The spy counts notifications, so even writing the same value again would show up here. Such
    // a write could, for instance, leave an empty step in an undo history.
    EXPECT_EQ(writes.count(), 0);

    // The boxes follow the model's flag, whoever set it (an undo, an opened project), and so
    // do the pickers.
    model->setUseBlurredBackground(true);
    EXPECT_TRUE(panel->blurBox().isVisible());
    EXPECT_EQ(panel->styleMode(), StyleMode::blur);
    EXPECT_EQ(panel->stylePicker().current(), 0);
    // This flips the flag: the panel stands at mesh, so the comparison is false and the model is
    // told to use a linear gradient. The panel's own type must then have followed.
    model->setUseMeshGradient(panel->gradientType() == GradientType::linear);
    EXPECT_EQ(panel->gradientType(),
              model->useMeshGradient() ? GradientType::mesh : GradientType::linear);
}

TEST_F(ControlsPanelViewTest, theInsetToggleAdoptsTheExtractedColourOnEverySwitchOn) {
    build();
    // The screenshot is one flat colour, which gives the model a background to extract. The test
    // stops here if there is none, because the next line dereferences it.
    ASSERT_TRUE(model->extractedBackgroundColor().has_value());
    const Color extracted = *model->extractedBackgroundColor();
    EXPECT_FALSE(panel->insetDetails().isVisible());

    panel->insetToggle().click();
    EXPECT_TRUE(model->useInset());
    EXPECT_EQ(model->insetColor(), extracted);
    EXPECT_TRUE(panel->insetDetails().isVisible());
    EXPECT_TRUE(panel->insetResetButton().isVisible());

    // A colour that differs from the extracted one, so that keeping it and replacing it can be
    // told apart.
    const Color picked = systemColor(SystemColor::pink);
    model->setInsetColor(picked);
    model->setInsetWidth(42);
    panel->insetToggle().click();  // off: hides the rows, keeps the values
    EXPECT_FALSE(model->useInset());
    EXPECT_FALSE(panel->insetDetails().isVisible());
    EXPECT_EQ(model->insetColor(), picked);
    EXPECT_DOUBLE_EQ(model->insetWidth(), 42);
    panel->insetToggle().click();  // on again: the extracted colour replaces the pick
    EXPECT_EQ(model->insetColor(), extracted);

    model->setInsetColor(picked);
    panel->insetResetButton().click();
    EXPECT_EQ(model->insetColor(), extracted);

    // Without an extracted colour the toggle only switches, and there is no reset button.
    panel->insetToggle().click();
    // The click above left the inset off, so the next one is a switch-on, the moment when an
    // extracted colour would be adopted. With none to adopt, the pink must survive.
    model->setExtractedBackgroundColor(std::nullopt);
    model->setInsetColor(picked);
    panel->insetToggle().click();
    EXPECT_TRUE(model->useInset());
    EXPECT_EQ(model->insetColor(), picked);
    EXPECT_FALSE(panel->insetResetButton().isVisible());
}

TEST_F(ControlsPanelViewTest, theRedactAndWatermarkTogglesWriteTheirOwners) {
    build();
    EXPECT_EQ(panel->redactToggle().text(), "Redact Sensitive Text");
    EXPECT_EQ(panel->redactToggle().toolTip(),
              "Automatically covers emails, credit cards, IP addresses, and API keys visible in "
              "the screenshot.");
    panel->redactToggle().click();
    EXPECT_TRUE(redaction->redactSensitiveText());
    // Now the other way round: the owner changes and the checkbox has to follow without a click.
    redaction->setRedactSensitiveText(false);
    EXPECT_FALSE(panel->redactToggle().isChecked());

    const bool before = AppState::shared().showWatermark();
    panel->watermarkToggle().click();
    EXPECT_EQ(AppState::shared().showWatermark(), !before);
    // Puts the shared state back for the tests that follow, and at the same time shows that the
    // switch follows its owner.
    AppState::shared().setShowWatermark(before);
    EXPECT_EQ(panel->watermarkToggle().isChecked(), before);
}

TEST_F(ControlsPanelViewTest, sectionsStandInTheirOrderWithTheirTitles) {
    build();
    QStringList titles;
    // findChildren() walks the object tree whether or not a widget is visible, so the list holds
    // the gradient sections and the blur section together although only one of them shows.
    // "Colors" stands twice, once for linear gradients and once for the mesh.
    for (PanelSection* section : panel->findChildren<PanelSection*>()) {
        titles << section->title();
    }
    EXPECT_EQ(titles, QStringList({"Style", "Gradient", "Linear Gradients", "Colors",
                                   "Gradient Direction", "Mesh Gradients", "Colors", "Blur",
                                   "Canvas", "Canvas Size", "Shape & Shadow", "Shadow Offset",
                                   "Inset", "Padding", "Redact", "Watermark"}));
    // A literal number on purpose: build() sizes the panel from columnWidth, so comparing with
    // that constant would not notice if it changed.
    EXPECT_EQ(panel->width(), 400);
    for (const char* caption : {"Corner Radius", "Horizontal", "Vertical", "Inset Width"}) {
        EXPECT_EQ(panel->slider(caption).width(), ControlsPanelView::controlsWidth);
        EXPECT_EQ(panel->slider(caption).slider().width(), SliderRow::sliderWidth);
    }
}

// A desktop with a larger font gets wider captions, never clipped ones; the sliders give up the
// width, still line up, and the rows still fit the panel.
TEST_F(ControlsPanelViewTest, aLargerFontWidensTheCaptionsAndTheSlidersStillLineUp) {
    // The font is set before build(), so the rows are measured with it from the start.
    QFont large = QApplication::font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    QApplication::setFont(large);
    build();
    std::optional<int> sliderLeft;
    for (const char* caption : {"Corner Radius", "Shadow Blur", "Horizontal", "Vertical"}) {
        SliderRow& row = panel->slider(caption);
        const auto* label = row.findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(label, nullptr);
        ASSERT_EQ(label->text(), caption);
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << caption;
        const int left = row.slider().geometry().left();
        // The first row has nothing to compare with, so value_or(left) sets it against itself;
        // each later row is held against the one before.
        EXPECT_EQ(left, sliderLeft.value_or(left)) << caption;
        sliderLeft = left;
        EXPECT_LE(row.slider().geometry().right(), ControlsPanelView::controlsWidth);
        // The slider may shrink for a wider caption, but not below half its usual width.
        EXPECT_GE(row.slider().width(), SliderRow::sliderWidth / 2);
    }
}

TEST_F(ControlsPanelViewTest, stripsShowBuiltInsThenTheUsersWithAMenuOnTheUsersOnly) {
    build();
    GradientArea& area = panel->gradientArea();
    auto names = [](const PresetStrip& strip) {
        QStringList list;
        for (const PresetSwatch* swatch : strip.swatches()) {
            // The star marks a swatch with a context menu, so a single list shows names, order and
            // menus at once.
            list << swatch->objectName() + (swatch->contextMenu() ? "*" : "");
        }
        return list;
    };
    EXPECT_EQ(names(area.linearStrip()), QStringList({"Ocean", "Sunset", "Forest", "Midnight"}));

    area.linearStrip().swatches()[0]->click();  // Ocean, then save it
    area.linearSaveButton().click();
    // Saved twice without a change, which gives two presets with the same colours under different
    // names.
    area.linearSaveButton().click();
    EXPECT_EQ(names(area.linearStrip()),
              QStringList({"Ocean", "Sunset", "Forest", "Midnight", "Custom 1*", "Custom 2*"}));
    const auto& swatches = area.linearStrip().swatches();
    EXPECT_TRUE(swatches[0]->isSelected());  // both Ocean and its copies are marked
    EXPECT_TRUE(swatches[4]->isSelected());
    // The selected outline takes the current tint; an unselected swatch has a fully transparent
    // one, hence alpha 0 on the next line.
    EXPECT_EQ(swatches[4]->outlineColor(), model->tintColor().toQColor());
    EXPECT_EQ(swatches[1]->outlineColor().alpha(), 0);

    // "Delete" acts on the swatch's own position, even among equal names.
    model->setStartColor(systemColor(SystemColor::red));
    area.linearSaveButton().click();  // "Custom 3", red to teal
    // Position 4 is the first after the four built-in swatches, so it stands for user preset 0,
    // "Custom 1". "Custom 2" and the red "Custom 3" remain.
    area.linearStrip().swatches()[4]->contextMenu()->actions().first()->trigger();
    QApplication::processEvents();
    ASSERT_EQ(panel->userPresets().userLinearPresets().size(), 2u);
    // Red at index 1 shows that one of the two ocean copies went and the newest preset stayed. The
    // size is asserted first because this index needs two entries.
    EXPECT_EQ(panel->userPresets().userLinearPresets()[1].start, systemColor(SystemColor::red));
    EXPECT_EQ(area.linearStrip().swatches()[4]->contextMenu()->actions().first()->text(), "Delete");

    // A user's mesh swatch is outlined in its own accent, whatever the tint was.
    panel->gradientPicker().segment(1)->click();
    tavelo::styling::applyBuiltInMeshPreset(*model, tavelo::styling::meshGradientPresets()[1]);
    // The tint is pink at the moment of saving and black afterwards, so a pink outline can only
    // come from the saved preset.
    model->setTintColor(systemColor(SystemColor::pink));
    area.meshSaveButton().click();
    model->setTintColor(systemColor(SystemColor::black));
    PresetSwatch* mine = area.meshStrip().swatches().back();
    mine->click();
    EXPECT_EQ(mine->outlineColor(), systemColor(SystemColor::pink).toQColor());
    EXPECT_EQ(area.meshStrip().swatches()[0]->contextMenu(), nullptr);
}

TEST_F(ControlsPanelViewTest, aMeshSwatchShowsTheRenderersMesh) {
    build();
    PresetSwatch& swatch = *panel->gradientArea().meshStrip().swatches()[1];
    const QImage fill = swatch.fill(1);
    // The middle and the corners of the square are the mesh colours at those points.
    const auto& colors = tavelo::styling::meshGradientPresets()[1].colors;
    const QColor centre = fill.pixelColor(18, 18);
    // The nine mesh colours form a grid of three by three, so index 4 is its middle. The tolerance
    // of 6 per channel leaves room for blending and rounding.
    const QColor expected = colors[4].toQColor();
    EXPECT_NEAR(centre.red(), expected.red(), 6);
    EXPECT_NEAR(centre.green(), expected.green(), 6);
    EXPECT_NEAR(centre.blue(), expected.blue(), 6);
    EXPECT_EQ(fill.pixelColor(0, 0).alpha(), 0);  // outside the rounded corner
}

TEST_F(ControlsPanelViewTest, colourWellsWriteLiveAndMissingMeshPositionsTakeNothing) {
    build();
    ColorWell& start = panel->gradientArea().startWell();
    const Color before = model->startColor();
    start.openDialog();
    ASSERT_NE(start.dialog(), nullptr);
    // Without this option the dialog offers no alpha, and the half-transparent colour below could
    // not be chosen.
    EXPECT_TRUE(start.dialog()->testOption(QColorDialog::ShowAlphaChannel));
    // The model must change while the dialog is still open, before anything is accepted, and the
    // alpha of 128 has to arrive with the colour.
    start.dialog()->setCurrentColor(QColor(10, 20, 30, 128));
    EXPECT_EQ(model->startColor().toQColor().rgba(), qRgba(10, 20, 30, 128));
    start.dialog()->reject();  // Cancel puts the colour back
    EXPECT_EQ(model->startColor(), before);

    // Five colours fill positions 0 to 4, so the well for position 8 has none to show and falls
    // back to white.
    std::vector<Color> five(5, systemColor(SystemColor::red));
    model->setMeshGradientColors(five);
    ColorWell& last = panel->gradientArea().meshWell(8);
    EXPECT_EQ(last.color(), systemColor(SystemColor::white));
    last.openDialog();
    last.dialog()->setCurrentColor(Qt::blue);
    last.dialog()->accept();
    // The accepted blue is dropped: the list is neither padded to nine nor changed in the
    // positions it has.
    EXPECT_EQ(model->meshGradientColors(), five);

    // With all nine positions filled, the same well and the same steps do write.
    model->setMeshGradientColors(std::vector<Color>(9, systemColor(SystemColor::red)));
    last.openDialog();
    last.dialog()->setCurrentColor(Qt::blue);
    last.dialog()->accept();
    EXPECT_EQ(model->meshGradientColors()[8].toQColor(), QColor(Qt::blue));
}

// In the editor window itself: a slider moved by the user changes the model and what the
// preview shows.
TEST(ControlsPanelInEditor, movingASliderChangesTheModelAndThePreview) {
    // Qt allows one application object at a time. This test does not use the fixture, so it makes
    // its own.
    QApplication app{argc, argv};
    QTemporaryDir dir;
    // The configuration and runtime directories are redirected before the editor exists, so the
    // user's own files are neither read nor written.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath("run")));
    QDir().mkpath(dir.filePath("run"));
    // Qt expects the runtime directory to belong to the user with access for the owner alone,
    // hence these exact permissions.
    QFile::setPermissions(dir.filePath("run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    tavelo::test::FakeEditorHost host;
    tavelo::test::RecordingClipboard clipboard;
    tavelo::test::RecordingNotifier notifier;
    tavelo::test::RecordingShareTargets share;
    tavelo::test::HeldRedactor held;
    TipStore tips{dir.filePath("tips.json")};
    ScreenshotPreviewView view(
        std::make_unique<PreviewViewModel>(screenshot()), std::nullopt, host,
        EditorServices{clipboard, notifier, share, tips, dir.filePath("Desktop"), held.finder()});
    view.resize(ScreenshotPreviewView::minimumEditorSize);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* panel = view.findChild<ControlsPanelView*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->width(), ControlsPanelView::columnWidth);
    // repaint() paints before it returns, where update() would only queue it, so the image taken
    // next is up to date.
    view.preview().repaint();
    const QImage before = view.preview().shownImage();
    ASSERT_FALSE(before.isNull());

    QSlider& corner = panel->slider("Corner Radius").slider();
    corner.setFocus();
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(&corner, Qt::Key_PageUp);  // the keyboard's way of dragging
    }
    // Five pages of 15, a tenth of 0 to 150, on top of the starting radius of 12 make 87. The
    // tolerance covers the rounding to slider steps.
    EXPECT_NEAR(view.viewModel().cornerRadius(), 12 + 5 * 15, 0.01);  // a page is a tenth
    view.preview().repaint();
    EXPECT_NE(view.preview().shownImage(), before);
}

}  // namespace
