/*
 * Renders real widgets off screen with ReadableStyle under a dark palette and measures colour
 * distances in the resulting pixels, then checks when install() wraps the application's style. The
 * drawing tests ask the same style object where it puts a part, then sample the grabbed image
 * there, so the geometry and the pixels have to come from the same widget state. The install test
 * works on the application-wide style instead and leaves the fixture's style alone.
 */
#include "app/ReadableStyle.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>

#include "support/DarkPalette.h"

using tavelo::app::ReadableStyle;
using tavelo::test::colourDistance;
using tavelo::test::darkPalette;

namespace {

// QApplication takes argc by reference and needs it and argv for its whole life, so they live at
// namespace scope.
int argc = 1;
char arg0[] = "ReadableStyleTest";
char* argv[] = {arg0};

class ReadableStyleTest : public ::testing::Test {
protected:
    // Declared first, so the application exists before the style is built and outlasts it.
    QApplication app{argc, argv};
    ReadableStyle style{QStyleFactory::create(QStringLiteral("Fusion"))};
};

// The largest difference from `ground` inside `area` of `image`.
int farthestFrom(const QImage& image, const QRect& area, QColor ground) {
    int farthest = 0;
    // QRect::bottom() and right() name the last row and column inside the rectangle, hence <= in
    // both loops.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            farthest = std::max(farthest, colourDistance(QColor(image.pixel(x, y)), ground));
        }
    }
    return farthest;
}

// Under a dark palette an unticked box still shows its edge against the window, and a ticked
// one shows the highlight.
TEST_F(ReadableStyleTest, aCheckBoxReadsOnADarkPalette) {
    for (const bool ticked : {false, true}) {
        QCheckBox box(QStringLiteral("Show Watermark"));
        box.setStyle(&style);
        box.setPalette(darkPalette());
        box.setChecked(ticked);
        box.resize(box.sizeHint());
        const QImage image = box.grab().toImage();
        QStyleOptionButton option;
        option.initFrom(&box);
        const QRect indicator = style.subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
        ASSERT_FALSE(indicator.isEmpty());
        const QColor window = darkPalette().color(QPalette::Window);
        // One pixel far from the window colour is enough, so this finds a thin edge but does not
        // ask for an evenly bright one.
        EXPECT_GT(farthestFrom(image, indicator, window), 150) << "ticked " << ticked;
        if (ticked) {
            // The sample lies three pixels below the top and left of the middle, where the
            // highlight fill has to show rather than the tick.
            const QColor centre(image.pixel(indicator.center().x() - 2, indicator.top() + 3));
            EXPECT_LT(colourDistance(centre, darkPalette().color(QPalette::Highlight)), 40);
        }
    }
}

// A scroll bar's handle stands out from its groove under a dark palette.
TEST_F(ReadableStyleTest, aScrollBarHandleReadsOnADarkPalette) {
    QScrollBar bar(Qt::Vertical);
    bar.setStyle(&style);
    bar.setPalette(darkPalette());
    bar.setRange(0, 300);
    bar.setPageStep(100);
    bar.resize(bar.sizeHint().width(), 300);
    const QImage image = bar.grab().toImage();
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.pageStep = bar.pageStep();
    option.sliderPosition = bar.value();
    option.sliderValue = bar.value();
    const QRect handle =
        style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    const QRect groove =
        style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, &bar);
    ASSERT_FALSE(handle.isEmpty());
    const QColor handleColour(image.pixel(handle.center()));
    // At value 0 the handle sits at the top, and with a page step of 100 over a range of 300 it
    // covers about a quarter of the groove (100 of 400), so a point near the bottom is bare
    // groove.
    const QColor grooveColour(image.pixel(groove.center().x(), groove.bottom() - 4));
    EXPECT_GT(colourDistance(handleColour, grooveColour), 90)
        << handleColour.name().toStdString() << " on " << grooveColour.name().toStdString();
}

// A desktop's own style is left as it is; Fusion is wrapped, also behind another proxy (qt6ct
// puts one around the style it is told to use), and only once.
TEST_F(ReadableStyleTest, wrapsOnlyFusion) {
    QApplication::setStyle(QStringLiteral("Windows"));
    ReadableStyle::install();
    EXPECT_EQ(qobject_cast<ReadableStyle*>(QApplication::style()), nullptr);

    QApplication::setStyle(new QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))));
    ReadableStyle::install();
    EXPECT_EQ(qobject_cast<ReadableStyle*>(QApplication::style()), nullptr);

    for (QStyle* fusion : {QStyleFactory::create(QStringLiteral("Fusion")),
                           static_cast<QStyle*>(new QProxyStyle(QStringLiteral("Fusion")))}) {
        QApplication::setStyle(fusion);
        ReadableStyle::install();
        QStyle* installed = QApplication::style();
        EXPECT_NE(qobject_cast<ReadableStyle*>(installed), nullptr);
        // Comparing pointers catches a second wrapper, which the cast above would accept just as
        // well.
        ReadableStyle::install();
        EXPECT_EQ(QApplication::style(), installed) << "installed twice";
    }
}

}  // namespace
