#include "styling/render/StyledImageRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include <QPainter>

#include "styling/presets/Palette.h"
#include "styling/render/CanvasGeometry.h"
#include "styling/render/PictureLayout.h"
#include "styling/render/RenderSource.h"
#include "styling/render/WatermarkLabel.h"
#include "support/GuiApplication.h"
#include "support/TestImages.h"

TAVELO_TEST_WITH_GUI_APPLICATION();

using tavelo::styling::BackgroundFill;
using tavelo::styling::CanvasGeometry;
using tavelo::styling::Color;
using tavelo::styling::StyledImageRenderer;
using tavelo::styling::StyleSettings;
using tavelo::styling::SystemColor;
using tavelo::styling::systemColor;
using tavelo::test::maxChannelDifference;

namespace {

// The settings a new style model starts with for this screenshot.
StyleSettings defaults(const QImage& screenshot) {
    StyleSettings s;
    s.screenshot = tavelo::styling::renderSourceFor(screenshot);
    s.padding = screenshot.width() / 7.0;
    s.verticalPadding = screenshot.height() / 7.0;
    s.startColor = systemColor(SystemColor::blue);
    s.endColor = systemColor(SystemColor::purple);
    s.insetColor = systemColor(SystemColor::white);
    s.meshGradientColors = {systemColor(SystemColor::red),    systemColor(SystemColor::purple),
                            systemColor(SystemColor::indigo), systemColor(SystemColor::orange),
                            systemColor(SystemColor::white),  systemColor(SystemColor::blue),
                            systemColor(SystemColor::yellow), systemColor(SystemColor::green),
                            systemColor(SystemColor::mint)};
    return s;
}

QImage translucentScreenshot(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(4, 4, w - 8, h - 8, QColor(255, 255, 255, 200));
    p.fillRect(w / 3, h / 3, w / 3, h / 3, QColor(0, 120, 255, 90));
    return image;
}

// Red on the left half, blue on the right.
QImage halvesPicture(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter(&image).fillRect(w / 2, 0, w - w / 2, h, Qt::blue);
    return image;
}

QColor at(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

int distance(QColor a, QColor b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue()), std::abs(a.alpha() - b.alpha())});
}

QColor qcolor(Color c) {
    return QColor::fromRgbF(c.red, c.green, c.blue, c.alpha);
}

// The fast renderer skips work that later drawing covers and uses the optimised kernels; it has
// to agree with the plain, step-by-step path. 3 steps of 255 allow for the kernels' own rounding.
TEST(StyledImageRenderer, fastPathMatchesTheReferenceForEveryLook) {
    constexpr int kMaxDifference = 3;
    const QImage shot = tavelo::test::screenshotLike(160, 100);
    struct Case {
        const char* name;
        std::function<void(StyleSettings&)> style;
    } const cases[] = {
        {"default linear gradient", [](StyleSettings&) {}},
        {"angled translucent gradient",
         [](StyleSettings& s) {
             s.gradientAngle = 37.5;
             s.endColor = Color{1, 0.5, 0, 0.4};
         }},
        {"mesh gradient", [](StyleSettings& s) { s.useMeshGradient = true; }},
        {"blurred background", [](StyleSettings& s) { s.useBlurredBackground = true; }},
        {"unblurred stretched background",
         [](StyleSettings& s) {
             s.useBlurredBackground = true;
             s.blurRadius = 0;
         }},
        {"inset frame", [](StyleSettings& s) { s.useInset = true; }},
        {"translucent inset over mesh",
         [](StyleSettings& s) {
             s.useInset = true;
             s.useMeshGradient = true;
             s.insetColor = Color{0.2, 0.8, 0.4, 0.5};
         }},
        {"watermark", [](StyleSettings& s) { s.showWatermark = true; }},
        {"zero margins",
         [](StyleSettings& s) { s.padding = s.verticalPadding = s.insetWidth = 0; }},
        {"corner radius beyond half the side", [](StyleSettings& s) { s.cornerRadius = 150; }},
        {"hard shadow far off",
         [](StyleSettings& s) {
             s.shadowBlur = 0;
             s.shadowOffset = {20, 20};
         }},
        {"fractional margins",
         [](StyleSettings& s) {
             s.padding = 13.37;
             s.verticalPadding = 40.5;
             s.insetWidth = 7.25;
             s.cornerRadius = 9.5;
         }},
        {"solid colour", [](StyleSettings& s) { s.backgroundFill = BackgroundFill::solid; }},
        {"no background", [](StyleSettings& s) { s.backgroundFill = BackgroundFill::none; }},
        {"picture covering",
         [](StyleSettings& s) {
             s.backgroundFill = BackgroundFill::image;
             s.backgroundImage = halvesPicture(90, 90);
         }},
        {"picture fitted and blurred",
         [](StyleSettings& s) {
             s.backgroundFill = BackgroundFill::image;
             s.backgroundImage = halvesPicture(90, 90);
             s.backgroundImageFit = true;
             s.backgroundImageBlur = 6;
         }},
        {"square canvas, screenshot bleeding off the left",
         [](StyleSettings& s) {
             s.canvasAspect = QSizeF(1, 1);
             s.alignment = tavelo::styling::CanvasAlignment::left;
             s.placementOffset = QPointF(-60, 10);
         }},
        {"inset bleeding off the bottom",
         [](StyleSettings& s) {
             s.useInset = true;
             s.placementOffset = QPointF(0, 50);
         }},
        {"fixed output size", [](StyleSettings& s) { s.outputSize = QSize(300, 300); }},
        {"noise over the gradient", [](StyleSettings& s) { s.noise = 0.6; }},
        {"noise over the blur",
         [](StyleSettings& s) {
             s.useBlurredBackground = true;
             s.noise = 1;
         }},
    };
    for (const auto& c : cases) {
        StyleSettings s = defaults(shot);
        c.style(s);
        EXPECT_LE(maxChannelDifference(StyledImageRenderer::render(s),
                                       StyledImageRenderer::renderReference(s)),
                  kMaxDifference)
            << c.name;
    }

    for (const bool inset : {false, true}) {
        StyleSettings s = defaults(translucentScreenshot(120, 80));
        s.useInset = inset;
        EXPECT_LE(maxChannelDifference(StyledImageRenderer::render(s),
                                       StyledImageRenderer::renderReference(s)),
                  kMaxDifference)
            << "translucent screenshot, inset " << inset;
    }
}

TEST(StyledImageRenderer, defaultLookIsABlueToPurpleGradientBehindARoundedCard) {
    const QImage shot = tavelo::test::screenshotLike(800, 600);
    const QImage out = StyledImageRenderer::render(defaults(shot));
    ASSERT_EQ(out.size(), QSize(1077, 819));

    // Pure colours at the far corners along the axis: blue at the bottom, purple at the top.
    EXPECT_LE(distance(at(out, 0, out.height() - 1), qcolor(systemColor(SystemColor::blue))), 2);
    EXPECT_LE(distance(at(out, out.width() - 1, 0), qcolor(systemColor(SystemColor::purple))), 2);

    // The screenshot is copied 1:1 inside the card, its corner is cut by the rounded clip.
    const QRect r(138, 110, 800, 600);
    for (const QPoint p :
         {QPoint(400, 300), QPoint(0, 300), QPoint(799, 300), QPoint(400, 599), QPoint(400, 0)}) {
        EXPECT_EQ(out.pixel(r.topLeft() + p), shot.pixel(p)) << p.x() << "," << p.y();
    }
    EXPECT_NE(out.pixel(r.topLeft()), shot.pixel(0, 0));
}

TEST(StyledImageRenderer, shadowFallsBelowTheCardByDefault) {
    StyleSettings s = defaults(tavelo::test::screenshotLike(200, 120));
    s.startColor = s.endColor = Color{1, 1, 1, 1};
    const QImage out = StyledImageRenderer::render(s);
    const QRect r = CanvasGeometry::of(s).screenshot;
    const int x = r.center().x();
    const int above = at(out, x, r.top() - 4).red();
    const int below = at(out, x, r.bottom() + 4).red();
    EXPECT_LT(below, above);
    EXPECT_LT(above, 255);
    EXPECT_EQ(at(out, 0, 0).red(), 255);  // far away nothing is shaded
}

// The widest blurs still cast a shadow: the kernel's bound once made a blur beyond 400 draw
// none at all, and a model may hold more than any control offers.
TEST(StyledImageRenderer, everyShadowBlurCastsAShadow) {
    for (const double blur : {0.0, 400.0, 401.0, 1000.0, 1e6}) {
        SCOPED_TRACE(blur);
        // A card large enough that its widest shadow is still more than a rounding error.
        StyleSettings s = defaults(tavelo::test::screenshotLike(400, 300));
        s.backgroundFill = BackgroundFill::none;
        s.padding = s.verticalPadding = 30;
        s.shadowBlur = blur;
        const QImage out = StyledImageRenderer::render(s);
        const QRect card = CanvasGeometry::of(s).screenshot;
        // Half-transparent black spread over hundreds of pixels still leaves some beside the card.
        EXPECT_GT(qAlpha(out.pixel(card.center().x(), card.bottom() + 3)), 0);
    }
}

TEST(StyledImageRenderer, insetFrameKeepsTheGeometryAndTheScreenshotSquare) {
    const QImage shot = tavelo::test::screenshotLike(400, 300);
    StyleSettings card = defaults(shot);
    StyleSettings inset = card;
    inset.useInset = true;
    inset.insetColor = Color::fromRgb8(0x40, 0xA0, 0x30);
    const QImage a = StyledImageRenderer::render(card);
    const QImage b = StyledImageRenderer::render(inset);
    ASSERT_EQ(a.size(), b.size());

    const QRect r = CanvasGeometry::of(inset).screenshot;
    EXPECT_EQ(b.pixel(r.topLeft()), shot.pixel(0, 0));  // square corners
    EXPECT_EQ(at(b, r.left() - 12, r.center().y()), QColor(0x40, 0xA0, 0x30));
    EXPECT_EQ(at(b, r.center().x(), r.bottom() + 12), QColor(0x40, 0xA0, 0x30));
}

TEST(StyledImageRenderer, watermarkShowsOnlyOnTheCardAndInsideTheCanvas) {
    const QImage shot = tavelo::test::screenshotLike(600, 400);
    struct Case {
        const char* name;
        std::function<void(StyleSettings&)> style;
        bool labelVisible;
    } const cases[] = {
        {"card", [](StyleSettings&) {}, true},
        {"inset frame", [](StyleSettings& s) { s.useInset = true; }, false},
        {"zero margins put the label below the canvas",
         [](StyleSettings& s) { s.padding = s.verticalPadding = s.insetWidth = 0; }, false},
    };
    for (const auto& c : cases) {
        StyleSettings off = defaults(shot);
        c.style(off);
        StyleSettings on = off;
        on.showWatermark = true;
        const bool differs = StyledImageRenderer::render(on) != StyledImageRenderer::render(off);
        EXPECT_EQ(differs, c.labelVisible) << c.name;
    }

    // The label's right edge lines up with the screenshot's, its text one margin below it.
    StyleSettings s = defaults(shot);
    const auto g = CanvasGeometry::of(s);
    const auto label = tavelo::styling::WatermarkLabel::layout(g);
    EXPECT_NEAR(label.labelRect().right(), g.screenshot.x() + g.screenshot.width(), 1e-9);
    EXPECT_NEAR(label.textRect().bottom(), g.screenshot.y() + g.screenshot.height() + 34, 1e-9);
    EXPECT_NEAR(label.cornerRadius(), 7.2, 1e-9);
}

// However small or narrow the screenshot, the label lies whole inside the canvas, below the
// screenshot.
TEST(StyledImageRenderer, watermarkFitsTheCanvasOfTinyScreenshots) {
    for (const QSize size : {QSize(16, 16), QSize(1, 1), QSize(60, 12), QSize(12, 300)}) {
        QImage shot(size, QImage::Format_RGB32);
        shot.fill(Qt::darkCyan);
        const StyleSettings s = defaults(shot);
        const auto g = CanvasGeometry::of(s);
        const auto label = tavelo::styling::WatermarkLabel::layout(g);
        EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(g.canvas)).contains(label.labelRect()))
            << size.width() << "x" << size.height() << ": label " << label.labelRect().x() << ","
            << label.labelRect().y() << " " << label.labelRect().width() << "x"
            << label.labelRect().height() << " canvas " << g.canvas.width() << "x"
            << g.canvas.height();
        EXPECT_GE(label.labelRect().top(), g.screenshot.y() + g.screenshot.height());
    }
}

TEST(StyledImageRenderer, unblurredBackgroundIsTheScreenshotStretched) {
    QImage shot(400, 200, QImage::Format_RGB32);
    shot.fill(Qt::red);
    QPainter(&shot).fillRect(0, 100, 400, 100, Qt::blue);
    StyleSettings s = defaults(shot);
    s.useBlurredBackground = true;
    s.blurRadius = 0;
    const QImage out = StyledImageRenderer::render(s);
    EXPECT_LE(distance(at(out, 0, 0), Qt::red), 1);
    EXPECT_LE(distance(at(out, out.width() - 1, out.height() - 1), Qt::blue), 1);

    // Blurred, the copy stays opaque and keeps its colours out to the canvas's edges and
    // corners, around and under the card's rounded corners too: no halo in any viewer.
    s.blurRadius = 15;
    s.cornerRadius = 30;
    const QImage blurred = StyledImageRenderer::render(s);
    EXPECT_LE(distance(at(blurred, 0, 0), Qt::red), 2);
    EXPECT_LE(distance(at(blurred, blurred.width() - 1, blurred.height() - 1), Qt::blue), 2);
    int translucent = 0;
    for (int y = 0; y < blurred.height(); ++y) {
        for (int x = 0; x < blurred.width(); ++x) {
            translucent += qAlpha(blurred.pixel(x, y)) != 255;
        }
    }
    EXPECT_EQ(translucent, 0);
}

}  // namespace

namespace {

// The grey spread of a canvas row span: how far its green values stray from their mean.
double spread(const QImage& image, int y, int x0, int x1) {
    double sum = 0;
    double squares = 0;
    for (int x = x0; x < x1; ++x) {
        const int g = qGreen(image.pixel(x, y));
        sum += g;
        squares += double(g) * g;
    }
    const int n = x1 - x0;
    return std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
}

}  // namespace

TEST(StyledImageRenderer, solidBackgroundIsOneColourAndNoneLeavesOnlyTheCardAndShadow) {
    StyleSettings s = defaults(tavelo::test::screenshotLike(200, 140));
    s.backgroundFill = BackgroundFill::solid;
    s.backgroundColor = Color{1, 0.5, 0, 1};
    const QImage solid = StyledImageRenderer::render(s);
    for (const QPoint p :
         {QPoint(0, 0), QPoint(solid.width() - 1, 5), QPoint(3, solid.height() - 1)}) {
        EXPECT_EQ(solid.pixelColor(p), QColor(255, 128, 0)) << p.x() << "," << p.y();
    }

    s.backgroundFill = BackgroundFill::none;
    s.noise = 1;  // nothing to put grain on
    const QImage none = StyledImageRenderer::render(s);
    const QRect card = CanvasGeometry::of(s).screenshot;
    EXPECT_EQ(qAlpha(none.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(none.pixel(none.width() - 1, none.height() - 1)), 0);
    // The shadow falls below the card, half-transparent black over nothing.
    const int shadowAlpha = qAlpha(none.pixel(card.center().x(), card.bottom() + 4));
    EXPECT_GT(shadowAlpha, 20);
    EXPECT_LT(shadowAlpha, 255);
    EXPECT_EQ(none.pixel(card.center()),
              StyledImageRenderer::render(defaults(s.screenshot)).pixel(card.center()));
}

// A square picture on a wide canvas: covering, it fills the canvas edge to edge (red on the
// left, blue on the right, cropped top and bottom); fitted, the background colour shows beside
// it.
TEST(StyledImageRenderer, pictureBackgroundCoversOrFitsTheCanvas) {
    StyleSettings s = defaults(tavelo::test::screenshotLike(300, 120));
    s.backgroundFill = BackgroundFill::image;
    s.backgroundImage = halvesPicture(400, 400);
    s.backgroundColor = Color{0, 1, 0, 1};
    const QImage cover = StyledImageRenderer::render(s);
    const int mid = cover.height() / 2;
    EXPECT_LE(distance(cover.pixelColor(2, mid), Qt::red), 2);
    EXPECT_LE(distance(cover.pixelColor(cover.width() - 3, mid), Qt::blue), 2);
    EXPECT_LE(distance(cover.pixelColor(2, 0), Qt::red), 2);

    s.backgroundImageFit = true;
    const QImage fit = StyledImageRenderer::render(s);
    EXPECT_LE(distance(fit.pixelColor(2, mid), Qt::green), 2);
    EXPECT_LE(distance(fit.pixelColor(fit.width() - 3, mid), Qt::green), 2);
    EXPECT_LE(distance(fit.pixelColor(fit.width() / 2 - fit.height() / 4, 3), Qt::red), 2);

    // A picture that cannot be had leaves the background transparent, never garbage.
    s.backgroundImage = QImage();
    EXPECT_EQ(qAlpha(StyledImageRenderer::render(s).pixel(0, 0)), 0);
}

// A model keeps the picture's layout and its blurred form between renders: kept or made anew,
// every render is the same, and a new blur, fit or picture is never answered from what was kept.
TEST(StyledImageRenderer, aKeptPictureLayoutRendersAsAFreshOne) {
    StyleSettings kept = defaults(tavelo::test::screenshotLike(300, 120));
    kept.backgroundFill = BackgroundFill::image;
    kept.backgroundImage = halvesPicture(400, 400);
    kept.pictureLayout = std::make_shared<tavelo::styling::PictureLayout>();
    const auto fresh = [](StyleSettings s) {
        s.pictureLayout = nullptr;
        return StyledImageRenderer::render(s);
    };
    const std::function<void(StyleSettings&)> changes[] = {
        [](StyleSettings&) {},
        [](StyleSettings& s) { s.backgroundImageBlur = 6; },
        [](StyleSettings&) {},  // the same again: answered from what was kept
        [](StyleSettings& s) { s.backgroundImageBlur = 2; },
        [](StyleSettings& s) { s.backgroundImageFit = true; },
        [](StyleSettings& s) { s.backgroundImage = halvesPicture(300, 500); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        changes[i](kept);
        EXPECT_EQ(StyledImageRenderer::render(kept), fresh(kept)) << "change " << i;
    }
}

// Grain shows on a flat background in proportion to the amount, and is the same in every
// rendering, so a preview and its export agree.
TEST(StyledImageRenderer, noiseGrainsTheBackgroundByItsAmountAndRepeatsExactly) {
    StyleSettings s = defaults(tavelo::test::screenshotLike(200, 140));
    s.backgroundFill = BackgroundFill::solid;
    s.backgroundColor = Color{0.5, 0.5, 0.5, 1};
    double previous = -1;
    for (const double amount : {0.0, 0.25, 1.0}) {
        s.noise = amount;
        const QImage out = StyledImageRenderer::render(s);
        const double grain = spread(out, 3, 0, out.width());
        // Uniform in ±32·amount levels: a standard deviation of 32·amount/√3.
        EXPECT_NEAR(grain, 32 * amount / std::sqrt(3.0), 1.0) << "amount " << amount;
        EXPECT_GT(grain, previous);
        previous = grain;
        EXPECT_EQ(out, StyledImageRenderer::render(s)) << "amount " << amount;
    }
}

// A fixed output size scales the whole composition once, to exactly that size: the same as the
// canvas of that shape scaled with smooth filtering.
TEST(StyledImageRenderer, fixedOutputSizeScalesTheWholeCompositionOnce) {
    StyleSettings s = defaults(tavelo::test::screenshotLike(400, 250));
    s.outputSize = QSize(1200, 675);
    const QImage out = StyledImageRenderer::render(s);
    ASSERT_EQ(out.size(), QSize(1200, 675));

    StyleSettings shaped = s;
    shaped.outputSize = QSize();
    shaped.canvasAspect = QSizeF(1200, 675);
    const QImage canvas = StyledImageRenderer::render(shaped);
    EXPECT_EQ(canvas.size(), CanvasGeometry::of(s).canvas);
    EXPECT_EQ(out, canvas.scaled(1200, 675, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    EXPECT_EQ(StyledImageRenderer::renderReference(s).size(), QSize(1200, 675));
}

// Placed past an edge, the screenshot is cut off there: what lies beyond is simply not drawn.
TEST(StyledImageRenderer, screenshotOffsetPastAnEdgeBleedsOffIt) {
    const QImage shot = tavelo::test::screenshotLike(300, 200);
    StyleSettings s = defaults(shot);
    s.alignment = tavelo::styling::CanvasAlignment::left;
    s.placementOffset = QPointF(-150, 0);
    const CanvasGeometry g = CanvasGeometry::of(s);
    ASSERT_LT(g.screenshot.left(), 0);
    const QImage out = StyledImageRenderer::render(s);
    ASSERT_EQ(out.size(), g.canvas);
    const int y = g.screenshot.center().y();
    EXPECT_EQ(out.pixel(0, y), shot.pixel(-g.screenshot.left(), y - g.screenshot.top()));
    EXPECT_EQ(out.pixel(g.screenshot.right() - 1, y), shot.pixel(298, y - g.screenshot.top()));
}
