#include "editor/panel/CanvasSizeSection.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include "editor/panel/SegmentedControl.h"
#include "editor/panel/SliderRow.h"
#include "styling/model/StyleModel.h"
#include "styling/render/CanvasGeometry.h"

using tavelo::editor::CanvasSizeSection;
using tavelo::styling::CanvasAlignment;
using tavelo::styling::StyleModel;

namespace {

int argc = 1;
char arg0[] = "CanvasSizeSectionTest";
char* argv[] = {arg0};

QImage screenshot() {
    QImage image(280, 140, QImage::Format_RGB32);
    image.fill(QColor(240, 240, 236));
    return image;
}

class CanvasSizeSectionTest : public ::testing::Test {
protected:
    QApplication app{argc, argv};
    StyleModel model{screenshot()};
    CanvasSizeSection section{model, 350};
};

// Each shape in the list sets the model's, and the canvas takes it; a shape set elsewhere shows
// as Custom.
TEST_F(CanvasSizeSectionTest, ShapeListSetsTheCanvasShape) {
    QComboBox& shapes = section.shapePicker();
    ASSERT_EQ(shapes.count(), 9);
    EXPECT_EQ(shapes.currentText(), QStringLiteral("Auto"));
    struct Case {
        const char* name;
        double ratio;
    } const cases[] = {{"1:1", 1},         {"4:5", 0.8},       {"3:2", 1.5},    {"4:3", 4.0 / 3},
                       {"16:9", 16.0 / 9}, {"9:16", 9.0 / 16}, {"1.91:1", 1.91}};
    for (const auto& c : cases) {
        const int index = shapes.findText(QString::fromLatin1(c.name));
        ASSERT_GE(index, 0) << c.name;
        shapes.setCurrentIndex(index);
        emit shapes.activated(index);
        const QSize canvas = tavelo::styling::CanvasGeometry::of(model.settings()).canvas;
        EXPECT_NEAR(double(canvas.width()) / canvas.height(), c.ratio, 0.01) << c.name;
    }
    model.setCanvasAspect(QSizeF(5, 2));
    EXPECT_EQ(shapes.currentText(), QStringLiteral("Custom"));
    model.setCanvasAspect(QSizeF());
    EXPECT_EQ(shapes.currentText(), QStringLiteral("Auto"));
}

// The alignment segments and the two sliders place the screenshot; the sliders read back what
// the model holds.
TEST_F(CanvasSizeSectionTest, AlignmentAndOffsetPlaceTheScreenshot) {
    for (int i = 0; i < CanvasSizeSection::alignments.size(); ++i) {
        section.alignmentPicker().segment(i)->click();
        EXPECT_EQ(model.alignment(), static_cast<CanvasAlignment>(i));
    }
    model.setPlacementOffset(QPointF(-120, 40));
    EXPECT_EQ(section.offsetRow(Qt::Horizontal).valueText(), QStringLiteral("-120"));
    EXPECT_EQ(section.offsetRow(Qt::Vertical).valueText(), QStringLiteral("40"));
}

// The export size is set once both sides are; a zero side frees it, and a fixed size takes the
// shape row out of play.
TEST_F(CanvasSizeSectionTest, ExportSizeNeedsBothSides) {
    section.outputWidth().setValue(1200);
    emit section.outputWidth().editingFinished();
    EXPECT_TRUE(model.outputSize().isEmpty());
    section.outputHeight().setValue(675);
    emit section.outputHeight().editingFinished();
    EXPECT_EQ(model.outputSize(), QSize(1200, 675));
    EXPECT_FALSE(section.shapePicker().isEnabled());

    section.outputWidth().setValue(0);
    emit section.outputWidth().editingFinished();
    EXPECT_TRUE(model.outputSize().isEmpty());
    EXPECT_TRUE(section.shapePicker().isEnabled());
}

// Custom shows a W:H of the user's own: it starts from the canvas's shape at the time, typing sets
// the shape, and a shape set elsewhere shows in it.
TEST_F(CanvasSizeSectionTest, CustomShapeIsTypedAsWidthToHeight) {
    QComboBox& shapes = section.shapePicker();
    const QSize autoCanvas = tavelo::styling::CanvasGeometry::of(model.settings()).canvas;
    section.show();
    EXPECT_FALSE(section.customShapeRow().isVisible());
    const int custom = shapes.findText(QStringLiteral("Custom"));
    shapes.setCurrentIndex(custom);
    emit shapes.activated(custom);
    EXPECT_TRUE(section.customShapeRow().isVisible());
    EXPECT_NEAR(model.canvasAspect().width(), double(autoCanvas.width()) / autoCanvas.height(),
                0.005);
    EXPECT_EQ(model.canvasAspect().height(), 1);

    section.customWidth().setValue(21);
    section.customHeight().setValue(9);
    emit section.customHeight().editingFinished();
    EXPECT_EQ(model.canvasAspect(), QSizeF(21, 9));
    const QSize canvas = tavelo::styling::CanvasGeometry::of(model.settings()).canvas;
    EXPECT_NEAR(double(canvas.width()) / canvas.height(), 21.0 / 9, 0.01);

    model.setCanvasAspect(QSizeF(5, 7));
    EXPECT_EQ(shapes.currentText(), QStringLiteral("Custom"));
    EXPECT_EQ(section.customWidth().value(), 5);
    EXPECT_EQ(section.customHeight().value(), 7);
    model.setCanvasAspect(QSizeF(16, 9));
    EXPECT_EQ(shapes.currentText(), QStringLiteral("16:9"));
    EXPECT_FALSE(section.customShapeRow().isVisible());
}

}  // namespace
