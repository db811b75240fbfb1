#include "editor/panel/CanvasSection.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include "editor/panel/SegmentedControl.h"
#include "editor/panel/SliderRow.h"
#include "styling/model/StyleModel.h"
#include "support/LogCapture.h"

using tavelo::editor::CanvasSection;
using tavelo::styling::BackgroundFill;
using tavelo::styling::StyleModel;

namespace {

int argc = 1;
char arg0[] = "CanvasSectionTest";
char* argv[] = {arg0};

QImage screenshot() {
    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(QColor(240, 240, 236));
    return image;
}

class CanvasSectionTest : public ::testing::Test {
protected:
    QApplication app{argc, argv};
    StyleModel model{screenshot()};
    CanvasSection section{model, 350};
};

// Each fill segment writes its kind into the model, and a change made elsewhere shows on the
// picker; the picture's own rows only work for a picture, the grain for anything but none.
TEST_F(CanvasSectionTest, FillRowWritesTheModelAndFollowsIt) {
    ASSERT_EQ(CanvasSection::fills.size(), 4);
    for (int i = 0; i < CanvasSection::fills.size(); ++i) {
        section.fillPicker().segment(i)->click();
        EXPECT_EQ(model.backgroundFill(), static_cast<BackgroundFill>(i))
            << CanvasSection::fills[i].toStdString();
        EXPECT_EQ(section.fitToggle().isEnabled(), i == 2);
        EXPECT_EQ(section.pictureBlurRow().isEnabled(), i == 2);
        EXPECT_EQ(section.noiseRow().isEnabled(), i != 3);
    }
    model.setBackgroundFill(BackgroundFill::solid);
    EXPECT_EQ(section.fillPicker().current(), 1);
}

// Picking a gradient or the blur, as a preset swatch or the style row does, brings the canvas
// back to that style; other changes leave the fill alone.
TEST_F(CanvasSectionTest, PickingAGradientOrBlurReturnsTheCanvasToTheStyle) {
    model.setBackgroundFill(BackgroundFill::solid);
    model.setNoise(0.3);
    model.setCornerRadius(20);
    EXPECT_EQ(model.backgroundFill(), BackgroundFill::solid);
    model.setStartColor(tavelo::styling::Color{1, 0, 0, 1});
    EXPECT_EQ(model.backgroundFill(), BackgroundFill::gradient);
    EXPECT_EQ(section.fillPicker().current(), 0);

    model.setBackgroundFill(BackgroundFill::none);
    model.setUseBlurredBackground(true);
    EXPECT_EQ(model.backgroundFill(), BackgroundFill::gradient);
}

// The grain slider runs in percent over the model's 0…1.
TEST_F(CanvasSectionTest, NoiseSliderIsInPercent) {
    QSlider& slider = section.noiseRow().slider();
    slider.setSliderDown(true);
    slider.setValue(slider.maximum() / 4);
    slider.setSliderDown(false);
    EXPECT_NEAR(model.noise(), 0.25, 0.001);
    model.setNoise(0.5);
    EXPECT_EQ(section.noiseRow().slider().value(), slider.maximum() / 2);
}

// A picture that cannot be read is logged and changes nothing; a readable one becomes the
// background.
TEST_F(CanvasSectionTest, PictureIsTakenOnlyWhenItCanBeRead) {
    const tavelo::test::LogCapture log;
    EXPECT_FALSE(section.usePicture(QStringLiteral(TAVELO_FIXTURES_DIR "/not-an-image.png")));
    EXPECT_EQ(model.backgroundFill(), BackgroundFill::gradient);
    EXPECT_TRUE(model.backgroundImage().isNull());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().contains(QStringLiteral("not-an-image.png")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(path));
    EXPECT_TRUE(section.usePicture(path));
    EXPECT_EQ(model.backgroundFill(), BackgroundFill::image);
    EXPECT_EQ(model.backgroundImage().size(), QSize(64, 48));
    EXPECT_EQ(section.fillPicker().current(), 2);
}

}  // namespace
