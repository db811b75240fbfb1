/*
 * Exercises the model that holds one screenshot and its style settings: starting values, signals
 * around an assignment, the inset colour, rendering and the crop. Setters change the model, and
 * the outcome is read back through getters, styledImage or settings, which gives the inputs of a
 * rendering. Crop, boxes and marks go in with whole-screenshot coordinates and stay so in the
 * model; settings moves the boxes and marks into the crop.
 */
#include "styling/model/StyleModel.h"

#include <gtest/gtest.h>

#include <vector>

#include "styling/model/AppState.h"
#include "styling/presets/Palette.h"

using tavelo::styling::Color;
using tavelo::styling::StyleModel;
using tavelo::styling::SystemColor;
using tavelo::styling::systemColor;
using Property = StyleModel::Property;

namespace {

// Fills with one colour, so the colour extracted from the border must equal it exactly.
// Format_RGB32 carries no alpha, which keeps the image opaque whatever colour is passed.
QImage opaque(int w, int h, QColor color = QColor(0x20, 0x40, 0x60)) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

TEST(StyleModel, startsWithTheDefaultStyleAndUnroundedMargins) {
    // Padding starts at a seventh of the width and vertical padding at a seventh of the height:
    // 1400 / 7 = 200 and 700 / 7 = 100. The 100 by 30 model below leaves a remainder, so rounding
    // 14.2857 to 14 would fail.
    StyleModel wide(opaque(1400, 700));
    EXPECT_EQ(wide.padding(), 200);
    EXPECT_EQ(wide.verticalPadding(), 100);

    StyleModel m(opaque(100, 30));
    EXPECT_DOUBLE_EQ(m.padding(), 100 / 7.0);
    EXPECT_DOUBLE_EQ(m.verticalPadding(), 30 / 7.0);
    EXPECT_EQ(m.startColor(), systemColor(SystemColor::blue));
    EXPECT_EQ(m.endColor(), systemColor(SystemColor::purple));
    EXPECT_EQ(m.gradientAngle(), 90);
    EXPECT_EQ(m.cornerRadius(), 12);
    EXPECT_EQ(m.shadowBlur(), 15);
    EXPECT_EQ(m.shadowOffset(), QSizeF(0, -5));
    EXPECT_EQ(m.accentColor(), systemColor(SystemColor::accent));
    EXPECT_FALSE(m.useBlurredBackground());
    EXPECT_EQ(m.blurRadius(), 15);
    EXPECT_EQ(m.insetWidth(), 24);
    EXPECT_EQ(m.insetColor(), systemColor(SystemColor::white));
    EXPECT_FALSE(m.useInset());
    EXPECT_FALSE(m.useMeshGradient());
    const std::vector<Color> mesh{
        systemColor(SystemColor::red),    systemColor(SystemColor::purple),
        systemColor(SystemColor::indigo), systemColor(SystemColor::orange),
        systemColor(SystemColor::white),  systemColor(SystemColor::blue),
        systemColor(SystemColor::yellow), systemColor(SystemColor::green),
        systemColor(SystemColor::mint)};
    EXPECT_EQ(m.meshGradientColors(), mesh);
    ASSERT_TRUE(m.extractedBackgroundColor().has_value());
    EXPECT_EQ(*m.extractedBackgroundColor(), Color::fromRgb8(0x20, 0x40, 0x60));
    EXPECT_FALSE(m.onSave || m.onCopy || m.onDrag);
}

TEST(StyleModel, notifiesBeforeEveryAssignmentEvenOfAnEqualValue) {
    StyleModel m(opaque(70, 70));
    std::vector<std::pair<Property, double>> seenBefore;
    std::vector<Property> seenAfter;
    QObject::connect(&m, &StyleModel::willChange, [&](Property p) {
        // Padding is read inside the handler because only there can the test tell that the signal
        // comes ahead of the assignment. Other properties record -1 as a filler.
        seenBefore.emplace_back(p, p == Property::padding ? m.padding() : -1);
    });
    QObject::connect(&m, &StyleModel::changed, [&](Property p) { seenAfter.push_back(p); });

    m.setPadding(10);      // the observer still sees the old value, 10 = 70 / 7
    m.setPadding(10);      // equal value: notifies all the same
    m.setUseInset(false);  // equal value
    m.onSave = [] {};      // plain callbacks notify nobody

    ASSERT_EQ(seenBefore.size(), 3u);
    EXPECT_EQ(seenBefore[0], std::make_pair(Property::padding, 10.0));
    EXPECT_EQ(seenBefore[1].first, Property::padding);
    EXPECT_EQ(seenBefore[2].first, Property::useInset);
    EXPECT_EQ(seenAfter.size(), 3u);
}

TEST(StyleModel, enableInsetAdoptsTheExtractedColourOnlyWhenThereIsOne) {
    StyleModel withColour(opaque(20, 20, QColor(10, 200, 30)));
    withColour.setInsetColor(systemColor(SystemColor::pink));
    withColour.enableInset();
    EXPECT_TRUE(withColour.useInset());
    EXPECT_EQ(withColour.insetColor(), Color::fromRgb8(10, 200, 30));

    StyleModel withoutColour(opaque(1, 20));  // too narrow for a border ring
    ASSERT_FALSE(withoutColour.extractedBackgroundColor().has_value());
    withoutColour.enableInset();
    EXPECT_TRUE(withoutColour.useInset());
    // With no colour to adopt, enableInset still switches the inset on but leaves the default
    // white.
    EXPECT_EQ(withoutColour.insetColor(), systemColor(SystemColor::white));
}

TEST(StyleModel, rendersAFreshImageOnEveryRead) {
    StyleModel m(opaque(60, 40));
    const QImage first = m.styledImage();
    const QImage again = m.styledImage();
    EXPECT_EQ(first, again);
    // QImage copies share their pixels, so a cached image would also compare equal; different
    // buffer addresses show that the second read rendered again.
    EXPECT_NE(first.constBits(), again.constBits());

    m.setPadding(0);
    const QImage narrower = m.styledImage();
    // Padding counts on both sides: 60 + 48 + 17.14 = 125.14, which rounds to 125. With padding 0
    // the 48 remains, giving 108.
    EXPECT_EQ(first.width(), qRound(60 + 48 + 2 * 60 / 7.0));  // an earlier image is untouched
    EXPECT_EQ(narrower.width(), 60 + 48);
}

TEST(StyleModel, blurredBackgroundWinsOverTheMesh) {
    // The model lets both switches be on at once; equality with the blur-only image shows that the
    // mesh then leaves no trace.
    StyleModel both(opaque(60, 40));
    both.setUseMeshGradient(true);
    both.setUseBlurredBackground(true);
    StyleModel blurOnly(opaque(60, 40));
    blurOnly.setUseBlurredBackground(true);
    EXPECT_EQ(both.styledImage(), blurOnly.styledImage());
}

}  // namespace

// A crop is kept within the screenshot, and one that misses it or covers all of it is none; the
// rendering reads only the part kept, with the boxes moved into it and cut to it.
TEST(StyleModel, cropIsKeptOnTheScreenshotAndRenderingsReadOnlyIt) {
    QImage shot = opaque(100, 60);
    // The red pixel sits at the top left of the first crop, so finding it at (0, 0) shows that the
    // origin moved, not just the size.
    shot.setPixel(30, 20, qRgb(255, 0, 0));
    struct Case {
        const char* name;
        QRect crop;
        QRect kept;
    };
    const Case cases[] = {
        {"inside", QRect(30, 20, 40, 30), QRect(30, 20, 40, 30)},
        {"over an edge", QRect(80, 50, 50, 50), QRect(80, 50, 20, 10)},
        {"off the screenshot", QRect(200, 0, 10, 10), QRect()},
        {"all of it", QRect(-5, -5, 200, 200), QRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StyleModel m(shot);
        // Under the first crop the box at (25, 15) moves to (-5, -5) and is cut to 5 by 5 at (0,
        // 0), while the other lands outside and is dropped. Under the crop kept at (80, 50) both
        // fall outside; with no crop both stay unchanged.
        m.setRedactionBoxes({QRect(25, 15, 10, 10), QRect(0, 0, 5, 5)});
        m.setCrop(c.crop);
        EXPECT_EQ(m.crop(), c.kept);
        const QRect area = c.kept.isEmpty() ? shot.rect() : c.kept;
        EXPECT_EQ(m.cropArea(), area);
        const auto s = m.settings();
        ASSERT_EQ(s.screenshot.size(), area.size());
        EXPECT_EQ(s.screenshot.pixel(0, 0), shot.pixel(area.topLeft()));
        // The boxes stay in the whole screenshot's pixels in the model.
        EXPECT_EQ(m.redactionBoxes().size(), 2u);
        // Boxes are moved before they are cut, since the cutting rectangle starts at the crop's
        // own origin. The survivors must also keep their order.
        std::vector<QRect> expected;
        for (const QRect& box : m.redactionBoxes()) {
            const QRect moved = box.translated(-area.topLeft()) & QRect(QPoint(), area.size());
            if (!moved.isEmpty()) {
                expected.push_back(moved);
            }
        }
        EXPECT_EQ(s.redactionBoxes, expected);
    }
    StyleModel m(shot);
    tavelo::styling::Annotation mark;
    mark.kind = tavelo::styling::Annotation::Kind::rectangle;
    mark.start = {35, 25};
    mark.end = {45, 32};
    m.setAnnotations({mark});
    m.setCrop(QRect(30, 20, 40, 30));
    EXPECT_EQ(m.settings().screenshot.pixel(0, 0), qRgb(255, 0, 0));
    // Marks stay in the whole screenshot's pixels in the model and move with the crop when
    // rendered.
    EXPECT_EQ(m.annotations()[0].start, QPointF(35, 25));
    // The crop's corner is subtracted from both ends: 35 - 30 = 5 and 25 - 20 = 5, then 45 - 30 =
    // 15 and 32 - 20 = 12.
    EXPECT_EQ(m.settings().annotations[0].start, QPointF(5, 5));
    EXPECT_EQ(m.settings().annotations[0].end, QPointF(15, 12));
}
