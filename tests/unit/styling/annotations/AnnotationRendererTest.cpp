#include "styling/annotations/AnnotationRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include <QPainter>

#include "styling/annotations/AnnotationShapes.h"
#include "styling/model/StyleModel.h"
#include "styling/render/CanvasGeometry.h"
#include "styling/render/OffCanvasMarks.h"
#include "styling/render/StyledImageRenderer.h"
#include "support/GuiApplication.h"
#include "support/TestImages.h"

TAVELO_TEST_WITH_GUI_APPLICATION();

namespace {

using tavelo::styling::Annotation;
using tavelo::styling::AnnotationShapes;
using tavelo::styling::CanvasGeometry;
using tavelo::styling::StyleModel;
using Kind = Annotation::Kind;

// Every pixel different from its neighbours: detail a region must not let through.
QImage noise(int w, int h) {
    std::mt19937 random(7);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            line[x] = 0xFF000000u | (random() & 0xFFFFFFu);
        }
    }
    return image;
}

Annotation region(Kind kind, QRectF box) {
    Annotation a;
    a.kind = kind;
    a.start = box.topLeft();
    a.end = box.bottomRight();
    return a;
}

// The screenshot's area of a styled image.
QImage screenshotPart(const StyleModel& model, const QImage& styled) {
    return styled.copy(CanvasGeometry::of(model.settings()).screenshot)
        .convertToFormat(QImage::Format_RGB32);
}

// A pixelated or blurred region keeps nothing of what it covers: over noise, where every pixel
// is detail, no pixel of the region keeps its value; outside it, every pixel does. The region's
// size is no multiple of the block size, so leftover slivers would show.
TEST(AnnotationRendererTest, PixelateAndBlurLeaveNoPixelOfTheRegionAsItWas) {
    const QImage source = noise(200, 140);
    const QRect area(23, 17, 101, 67);
    for (Kind kind : {Kind::pixelate, Kind::blur, Kind::redact}) {
        StyleModel model(source);
        model.setAnnotations({region(kind, area)});
        const QImage shot = screenshotPart(model, model.styledImage());
        ASSERT_EQ(shot.size(), source.size());
        int kept = 0;
        int changedOutside = 0;
        for (int y = 10; y < source.height() - 10; ++y) {
            for (int x = 10; x < source.width() - 10; ++x) {
                const bool same = shot.pixel(x, y) == source.pixel(x, y);
                if (area.contains(x, y)) {
                    kept += same;
                } else {
                    changedOutside += !same;
                }
            }
        }
        EXPECT_EQ(kept, 0) << int(kind);
        EXPECT_EQ(changedOutside, 0) << int(kind);
    }
}

// The annotations belong to the screenshot: a different margin, corner radius or background
// moves the screenshot on the canvas but leaves it, marks and all, the same.
TEST(AnnotationRendererTest, StyleChangesKeepTheAnnotationsOnTheScreenshot) {
    StyleModel model(tavelo::test::screenshotLike(300, 200));
    Annotation arrow;
    arrow.kind = Kind::arrow;
    arrow.start = {40, 150};
    arrow.end = {200, 60};
    Annotation step;
    step.kind = Kind::step;
    step.start = {250, 150};
    model.setAnnotations({arrow, step});
    model.setCornerRadius(0);
    const QImage before = screenshotPart(model, model.styledImage());
    model.setPadding(10);
    model.setVerticalPadding(90);
    model.setUseMeshGradient(true);
    const QImage after = screenshotPart(model, model.styledImage());
    EXPECT_EQ(tavelo::test::maxChannelDifference(before, after), 0);
    // And they are there at all.
    EXPECT_NE(before.pixel(120, 105), tavelo::test::screenshotLike(300, 200).pixel(120, 105));
}

// The highlighter multiplies: on white it leaves its own colour, lighter; on black it leaves
// black, so text under it stays readable.
TEST(AnnotationRendererTest, TheHighlighterDarkensButNeverHides) {
    QImage shot(200, 60, QImage::Format_RGB32);
    shot.fill(Qt::white);
    QPainter(&shot).fillRect(100, 0, 100, 60, Qt::black);
    Annotation marker;
    marker.kind = Kind::highlighter;
    marker.color = tavelo::styling::Color{1, 0.8, 0, 1};
    marker.points = {{10, 30}, {190, 30}, {10, 30}};  // back over itself: no darker there
    QImage layer = shot;
    tavelo::styling::AnnotationRenderer::draw(layer, {shot, shot}, {marker});
    const QColor onWhite = layer.pixelColor(50, 30);
    EXPECT_EQ(onWhite.red(), 255);
    EXPECT_GT(onWhite.green(), 200);
    EXPECT_LT(onWhite.blue(), 160);
    EXPECT_EQ(layer.pixelColor(150, 30), QColor(Qt::black));
    EXPECT_EQ(layer.pixelColor(50, 3), QColor(Qt::white));
}

TEST(AnnotationRendererTest, ArrowHeadsGrowWithTheStroke) {
    Annotation thin;
    thin.start = {0, 0};
    thin.end = {300, 0};
    thin.width = 2;
    Annotation thick = thin;
    thick.width = 12;
    const QRectF a = AnnotationShapes::arrowHead(thin).boundingRect();
    const QRectF b = AnnotationShapes::arrowHead(thick).boundingRect();
    EXPECT_GT(b.height(), a.height() * 2);
    EXPECT_GT(b.width(), a.width() * 2);
    // The tip is at the end point.
    EXPECT_DOUBLE_EQ(b.right(), 300);
}

TEST(AnnotationRendererTest, ShiftConstrainsToEighthTurnsAndSquares) {
    const struct {
        QPointF to;
        QPointF angle;
        QPointF square;
    } cases[] = {
        {{100, 10}, {std::hypot(100, 10), 0}, {100, 100}},
        {{-40, 38},
         {-std::hypot(40, 38) / std::sqrt(2.0), std::hypot(40, 38) / std::sqrt(2.0)},
         {-40, 40}},
        {{3, -90}, {0, -std::hypot(3, 90)}, {90, -90}},
    };
    for (const auto& c : cases) {
        const QPointF angle = AnnotationShapes::constrainedAngle({0, 0}, c.to);
        EXPECT_NEAR(angle.x(), c.angle.x(), 1e-9) << c.to.x();
        EXPECT_NEAR(angle.y(), c.angle.y(), 1e-9) << c.to.x();
        EXPECT_EQ(AnnotationShapes::constrainedSquare({0, 0}, c.to), c.square) << c.to.x();
    }
}

}  // namespace

namespace {

// The rows of `image` that hold ink of the colour `ink` (within 60 per channel), grouped into
// bands of consecutive rows.
std::vector<std::pair<int, int>> inkBands(const QImage& image, QColor ink) {
    std::vector<std::pair<int, int>> bands;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        bool inked = false;
        for (int x = 0; x < rgb.width() && !inked; ++x) {
            const QRgb p = rgb.pixel(x, y);
            inked = std::abs(qRed(p) - ink.red()) < 60 && std::abs(qGreen(p) - ink.green()) < 60 &&
                    std::abs(qBlue(p) - ink.blue()) < 60;
        }
        if (inked) {
            if (!bands.empty() && bands.back().second == y - 1) {
                bands.back().second = y;
            } else {
                bands.emplace_back(y, y);
            }
        }
    }
    return bands;
}

Annotation textMark(const QString& text, bool pill = false) {
    Annotation a;
    a.kind = Kind::text;
    a.start = {40, 30};
    a.text = text;
    a.fontSize = 40;
    a.pill = pill;
    a.color = {0.9, 0.1, 0.1, 1};
    return a;
}

// The canvas pixel at `p` in the screenshot's own pixels (which may lie on the margin).
QRgb canvasPixelAt(const StyleModel& model, const QImage& styled, QPoint p) {
    const QPoint origin = CanvasGeometry::of(model.settings()).screenshot.topLeft();
    return styled.pixel(origin + p - model.cropArea().topLeft());
}

Annotation mark(Kind kind, QPointF start, QPointF end = {}) {
    Annotation a;
    a.kind = kind;
    a.start = start;
    a.end = end;
    a.width = 8;
    a.color = {1, 0, 0, 1};
    a.text = QStringLiteral("Title");
    a.fontSize = 40;
    return a;
}

}  // namespace

// A text mark is drawn line by line, each a line spacing below the last; its box (and so its
// selection frame and what a click hits) covers every line, and a one-line text keeps the box
// it always had. Line ends typed on any system count alike.
TEST(AnnotationRendererTest, TextMarksHoldSeveralLinesInsideTheirBox) {
    const QFontMetricsF metrics(AnnotationShapes::textFont(textMark("x")));
    const struct {
        const char* name;
        QString text;
        int lines;
    } cases[] = {
        {"one line", "Look here", 1},
        {"two lines", "Look here\nand here", 2},
        {"three lines, Windows line ends", "one\r\ntwo\r\nthree", 3},
        {"an empty line between", "top\n\nbottom", 3},
    };
    for (const auto& c : cases) {
        const Annotation a = textMark(c.text);
        const std::vector<QRectF> rects = AnnotationShapes::textLineRects(a);
        ASSERT_EQ(int(rects.size()), c.lines) << c.name;
        const QRectF box = AnnotationShapes::textBox(a);
        EXPECT_NEAR(box.height(), metrics.height() + (c.lines - 1) * metrics.lineSpacing(), 0.01)
            << c.name;
        double widest = 0;
        for (const QString& line : AnnotationShapes::textLines(c.text)) {
            widest = std::max(widest, metrics.horizontalAdvance(line));
        }
        EXPECT_NEAR(box.width(), widest, 1.0) << c.name;
        EXPECT_TRUE(AnnotationShapes::hits(a, rects.back().center(), 0)) << c.name;

        QImage layer(600, 300, QImage::Format_RGB32);
        layer.fill(Qt::white);
        const QImage full = layer;
        tavelo::styling::AnnotationRenderer::draw(layer, {full, full}, {a});
        const auto bands = inkBands(layer, QColor(230, 25, 25));
        // An empty line draws nothing, so it shows as a gap.
        const int inked = c.lines - int(AnnotationShapes::textLines(c.text).count(QString()));
        ASSERT_EQ(int(bands.size()), inked) << c.name;
        EXPECT_GE(bands.front().first, int(box.top())) << c.name;
        EXPECT_LE(bands.back().second, int(std::ceil(box.bottom()))) << c.name;
    }
    // The box of one line is the text's own bounding box, as before lines were split.
    const Annotation one = textMark("Look here");
    const QRectF before =
        metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, one.text);
    EXPECT_EQ(AnnotationShapes::textBox(one), before.translated(one.start));
    // On a pill, every line sits inside the pill.
    const Annotation pill = textMark("Step\ntwo", true);
    const QRectF pillBox = AnnotationShapes::textBox(pill);
    for (const QRectF& line : AnnotationShapes::textLineRects(pill)) {
        EXPECT_TRUE(pillBox.contains(line)) << "a line outside its pill";
    }
}
// Marks may start, end or sit on the margin (a flat white background here, so anything drawn
// there shows): they are drawn whole there, by the fast path as by the reference. Region marks
// act on the screenshot's pixels only and leave the margin as it was.
TEST(AnnotationRendererTest, MarksReachOntoTheMarginWhereRegionsDoNothing) {
    const struct {
        const char* name;
        Annotation annotation;
        QPoint onMargin;      // screenshot pixels, outside the 300 × 200 screenshot
        QPoint onScreenshot;  // inside it
        bool marksMargin;
    } cases[] = {
        {"arrow from the margin",
         mark(Kind::arrow, {-70, 100}, {150, 100}),
         {-50, 100},
         {140, 100},
         true},
        {"line ending on the margin",
         mark(Kind::line, {150, 50}, {150, 260}),
         {150, 240},
         {150, 60},
         true},
        {"step badge in a corner", mark(Kind::step, {-30, -30}), {}, {}, true},
        {"text above", mark(Kind::text, {20, -60}), {}, {}, true},
        {"rectangle across the edge",
         mark(Kind::rectangle, {250, 150}, {360, 180}),
         {340, 150},
         {260, 150},
         true},
        {"redaction across the edge",
         mark(Kind::redact, {-50, 20}, {100, 80}),
         {-25, 50},
         {50, 50},
         false},
    };
    for (const auto& c : cases) {
        StyleModel model(tavelo::test::screenshotLike(300, 200));
        model.setBackgroundFill(tavelo::styling::BackgroundFill::solid);
        model.setBackgroundColor({1, 1, 1, 1});
        model.setShadowBlur(0);
        model.setPadding(120);
        model.setVerticalPadding(120);
        const QImage bare = model.styledImage();
        model.setAnnotations({c.annotation});
        const QImage styled = model.styledImage();
        const QRect shot = CanvasGeometry::of(model.settings()).screenshot;
        // What changed on the margin, and whether the screenshot shows the mark too.
        int marginChanged = 0;
        for (int y = 0; y < styled.height(); ++y) {
            for (int x = 0; x < styled.width(); ++x) {
                if (!shot.contains(x, y)) {
                    marginChanged += styled.pixel(x, y) != bare.pixel(x, y);
                }
            }
        }
        if (c.marksMargin) {
            EXPECT_GT(marginChanged, 100) << c.name;
            if (!c.onMargin.isNull()) {
                EXPECT_NE(canvasPixelAt(model, styled, c.onMargin),
                          canvasPixelAt(model, bare, c.onMargin))
                    << c.name;
            }
        } else {
            EXPECT_EQ(marginChanged, 0) << c.name;
            EXPECT_NE(canvasPixelAt(model, styled, c.onScreenshot),
                      canvasPixelAt(model, bare, c.onScreenshot))
                << c.name;
        }
        const QImage reference =
            tavelo::styling::StyledImageRenderer::renderReference(model.settings());
        EXPECT_LE(
            tavelo::test::maxChannelDifference(styled.convertToFormat(QImage::Format_ARGB32),
                                               reference.convertToFormat(QImage::Format_ARGB32)),
            2)
            << c.name;
    }
}

// A margin mark is tied to the screenshot: wider margins, another shape or a fixed output size
// move it with the screenshot, so it keeps its distance from the card and never lands on it.
TEST(AnnotationRendererTest, MarginMarksKeepTheirDistanceFromTheCardThroughStyleChanges) {
    StyleModel model(tavelo::test::screenshotLike(300, 200));
    model.setBackgroundFill(tavelo::styling::BackgroundFill::solid);
    model.setBackgroundColor({1, 1, 1, 1});
    model.setShadowBlur(0);
    Annotation block = mark(Kind::rectangle, {-60, 80}, {-20, 120});
    block.filled = true;
    model.setAnnotations({block});
    const struct {
        const char* name;
        std::function<void(StyleModel&)> change;
    } changes[] = {
        {"margins", [](StyleModel& m) { m.setPadding(200); }},
        {"square shape",
         [](StyleModel& m) {
             m.setCanvasAspect({1, 1});
         }},
        {"left aligned",
         [](StyleModel& m) {
             m.setCanvasAspect({3, 1});
             m.setAlignment(tavelo::styling::CanvasAlignment::left);
         }},
    };
    for (const auto& c : changes) {
        c.change(model);
        const QImage styled = model.styledImage();
        // The red block's centre sits 40 pixels left of the screenshot's edge.
        const QColor centre = QColor::fromRgb(canvasPixelAt(model, styled, {-40, 100}));
        EXPECT_GT(centre.red(), 200) << c.name;
        EXPECT_LT(centre.green(), 60) << c.name;
        // And the screenshot's own pixels next to it show no red.
        const QColor inside = QColor::fromRgb(canvasPixelAt(model, styled, {10, 100}));
        EXPECT_LT(inside.red() - inside.green(), 40) << c.name;
    }
}

// A crop shows another part of the screenshot: a mark stays with the content it was drawn on, and
// one on a part cropped away shows on the margin where that part would be, not on the card.
// Pushed wholly beyond the canvas, it is counted, so the editor can say so.
TEST(AnnotationRendererTest, ACropLeavesMarksWithTheirContentAndCountsThoseBeyondTheCanvas) {
    StyleModel model(tavelo::test::screenshotLike(400, 300));
    model.setBackgroundFill(tavelo::styling::BackgroundFill::solid);
    model.setBackgroundColor({1, 1, 1, 1});
    model.setShadowBlur(0);
    model.setPadding(60);
    model.setVerticalPadding(60);
    Annotation kept = mark(Kind::rectangle, {150, 100}, {190, 140});
    kept.filled = true;
    Annotation croppedAway = mark(Kind::rectangle, {60, 130}, {90, 160});
    croppedAway.filled = true;
    model.setAnnotations({kept, croppedAway});
    model.setCrop(QRect(100, 50, 200, 200));
    const QImage styled = model.styledImage();
    const QColor onCard = QColor::fromRgb(canvasPixelAt(model, styled, {170, 120}));
    EXPECT_GT(onCard.red(), 200);
    EXPECT_LT(onCard.green(), 60);
    // 25 pixels left of the card: the margin, red where the cropped-away mark lies.
    const QColor onMargin = QColor::fromRgb(canvasPixelAt(model, styled, {75, 145}));
    EXPECT_GT(onMargin.red(), 200);
    EXPECT_LT(onMargin.green(), 60);
    EXPECT_EQ(tavelo::styling::OffCanvasMarks::count(model.settings()), 0);

    model.setCrop(QRect(250, 50, 100, 200));
    EXPECT_EQ(tavelo::styling::OffCanvasMarks::count(model.settings()), 1);
    model.setPadding(300);
    EXPECT_EQ(tavelo::styling::OffCanvasMarks::count(model.settings()), 0);
}
