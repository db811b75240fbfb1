#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include <QPainter>

#include "editor/preview/PreviewRenderer.h"
#include "styling/annotations/Annotation.h"
#include "styling/annotations/AnnotationShapes.h"
#include "styling/model/StyleModel.h"
#include "styling/render/CanvasGeometry.h"
#include "support/GuiApplication.h"

TAVELO_TEST_WITH_GUI_APPLICATION();

namespace {

using tavelo::editor::PreviewRenderer;
using tavelo::styling::Annotation;
using tavelo::styling::AnnotationShapes;
using tavelo::styling::StyleModel;
using Kind = Annotation::Kind;

int channelDifference(QRgb p, QRgb q) {
    return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                     std::abs(qBlue(p) - qBlue(q))});
}

// The mean difference between `a` and `b` where `mark` differs from `bare` by more than 24
// steps (the annotation's own pixels), and how many such pixels there are. Each pixel of `a` is
// matched with the closest of `b`'s within `reach` pixels, as anti-aliased edges drawn at a
// third of the size fall up to a pixel apart from those of an image scaled down.
std::pair<double, int> differenceOverMark(const QImage& a, const QImage& b, const QImage& mark,
                                          const QImage& bare, int reach) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    const QImage m = mark.convertToFormat(QImage::Format_ARGB32);
    const QImage z = bare.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    int count = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            if (channelDifference(m.pixel(col, row), z.pixel(col, row)) > 24) {
                int best = 255;
                for (int dy = -reach; dy <= reach; ++dy) {
                    for (int dx = -reach; dx <= reach; ++dx) {
                        if (y.valid(col + dx, row + dy)) {
                            best = std::min(best, channelDifference(x.pixel(col, row),
                                                                    y.pixel(col + dx, row + dy)));
                        }
                    }
                }
                sum += best;
                ++count;
            }
        }
    }
    return {count == 0 ? 0 : sum / count, count};
}

// Flat panels: a scaled-down copy of it differs from the original only along the edges, so what
// differs around an annotation is the annotation.
QImage panels() {
    QImage image(1200, 750, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(245, 245, 240));
    painter.fillRect(QRect(100, 80, 600, 500), QColor(40, 44, 52));
    painter.fillRect(QRect(760, 80, 340, 200), QColor(10, 122, 255));
    return image;
}

Annotation make(Kind kind, QPointF start, QPointF end, std::function<void(Annotation&)> more = {}) {
    Annotation a;
    a.kind = kind;
    a.start = start;
    a.end = end;
    a.width = 8;
    if (more) {
        more(a);
    }
    return a;
}

// Every tool drawn by the preview at a third of the size against the export scaled down to the
// same size, compared on the screenshot's area of each (where a wrong scale or offset would show).
// The two may differ by resampling: over the annotation's pixels, a mean of at most 6 steps of
// 255 per channel (text, drawn from outlines at a third of the size, is allowed 10, and thin
// unbold text 15); measured: 0 to 4 for shapes and regions, 7 for bold text, 1 to 2 on a pill
// (one line or two), 13.9 for a line of thin text and 13.0 for three lines of it: the lines
// fall in the same places, or the error would grow with each line.
TEST(AnnotationPreviewTest, ThePreviewDrawsEveryToolAsTheExportDoes) {
    const QImage shot = panels();
    const struct {
        const char* name;
        Annotation annotation;
        double tolerance;
    } cases[] = {
        {"arrow", make(Kind::arrow, {100, 600}, {700, 200}), 6},
        {"line", make(Kind::line, {100, 100}, {900, 650}), 6},
        {"rectangle",
         make(Kind::rectangle, {200, 150}, {800, 500}, [](Annotation& a) { a.cornerRadius = 30; }),
         6},
        {"filled rectangle",
         make(Kind::rectangle, {200, 150}, {800, 500}, [](Annotation& a) { a.filled = true; }), 6},
        {"ellipse", make(Kind::ellipse, {300, 100}, {900, 600}), 6},
        {"pen",
         make(Kind::pen, {}, {},
              [](Annotation& a) {
                  for (int i = 0; i <= 40; ++i) {
                      a.points.emplace_back(150 + i * 20, 400 + 120 * std::sin(i / 4.0));
                  }
              }),
         6},
        {"highlighter",
         make(Kind::highlighter, {}, {},
              [](Annotation& a) {
                  a.color = {1, 0.85, 0, 1};
                  a.points = {{250, 380}, {900, 380}};
              }),
         6},
        {"text",
         make(Kind::text, {300, 300}, {},
              [](Annotation& a) {
                  a.text = QStringLiteral("Look here");
                  a.fontSize = 72;
                  a.bold = true;
              }),
         10},
        {"text on a pill",
         make(Kind::text, {300, 300}, {},
              [](Annotation& a) {
                  a.text = QStringLiteral("Step two");
                  a.fontSize = 60;
                  a.pill = true;
              }),
         10},
        {"one line of the three",
         make(Kind::text, {250, 150}, {},
              [](Annotation& a) {
                  a.text = QStringLiteral("First line");
                  a.fontSize = 64;
              }),
         15},
        {"text in three lines",
         make(Kind::text, {250, 150}, {},
              [](Annotation& a) {
                  a.text = QStringLiteral("First line\nthe second\nand a third");
                  a.fontSize = 64;
              }),
         15},
        {"two lines on a pill",
         make(Kind::text, {250, 250}, {},
              [](Annotation& a) {
                  a.text = QStringLiteral("Step two\nthen three");
                  a.fontSize = 56;
                  a.pill = true;
              }),
         10},
        {"step badge", make(Kind::step, {600, 400}, {}, [](Annotation& a) { a.number = 7; }), 10},
        {"pixelate", make(Kind::pixelate, {330, 170}, {820, 560}), 6},
        {"blur", make(Kind::blur, {330, 170}, {820, 560}), 6},
        {"redaction box", make(Kind::redact, {330, 170}, {820, 560}), 6},
    };
    // The screenshot's area of each image: both at the preview's size, the export's scaled down.
    const auto shotOfPreview = [](const StyleModel& m, const QImage& small) {
        const double f = PreviewRenderer::fitScale(PreviewRenderer::fullCanvasSize(m),
                                                   PreviewRenderer::fullCanvasSize(m) / 3);
        const QSize size(int(std::lround(m.originalImage().width() * f)),
                         int(std::lround(m.originalImage().height() * f)));
        QImage scaledShot(size, QImage::Format_RGB32);
        const auto g =
            tavelo::styling::CanvasGeometry::of(PreviewRenderer::scaled(m.settings(), scaledShot));
        return small.copy(g.screenshot);
    };
    const auto shotOfExport = [](const StyleModel& m, const QImage& full, QSize size) {
        return full.copy(PreviewRenderer::fullGeometry(m).screenshot)
            .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    StyleModel plain(shot);
    const QImage plainFull = plain.styledImage();
    const QImage bare = shotOfPreview(plain, PreviewRenderer().render(plain, plainFull.size() / 3));
    const QImage bareReference = shotOfExport(plain, plainFull, bare.size());
    for (const auto& c : cases) {
        StyleModel model(shot);
        model.setAnnotations({c.annotation});
        const QImage full = model.styledImage();
        const QImage small = shotOfPreview(model, PreviewRenderer().render(model, full.size() / 3));
        ASSERT_EQ(small.size(), bare.size()) << c.name;
        const QImage reference = shotOfExport(model, full, small.size());
        const auto [difference, pixels] =
            differenceOverMark(small, reference, reference, bareReference, 1);
        EXPECT_GT(pixels, 50) << c.name;
        EXPECT_LE(difference, c.tolerance) << c.name;
        // Against the preview without it, the same pixels differ far more: it is drawn at all.
        const auto [missing, ignored] =
            differenceOverMark(bare, reference, reference, bareReference, 0);
        EXPECT_GT(missing, 3 * c.tolerance) << c.name;
    }
}

// A pixelated region over a redaction box pixelates the box, not what it hides, in the preview
// as in the export.
TEST(AnnotationPreviewTest, PixelationOverARedactionBoxShowsNothingOfWhatItHides) {
    QImage shot(900, 600, QImage::Format_RGB32);
    shot.fill(Qt::white);
    QPainter(&shot).fillRect(QRect(300, 200, 200, 100), Qt::red);
    StyleModel model(shot);
    model.setRedactionBoxes({QRect(300, 200, 200, 100)});
    Annotation pixels;
    pixels.kind = Kind::pixelate;
    pixels.start = {250, 150};
    pixels.end = {550, 350};
    model.setAnnotations({pixels});
    PreviewRenderer renderer;
    for (const QImage& image : {model.styledImage(), renderer.render(model, QSize(600, 400)),
                                renderer.render(model, QSize(600, 400))}) {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        int reddish = 0;
        for (int y = 0; y < rgb.height(); ++y) {
            for (int x = 0; x < rgb.width(); ++x) {
                const QColor c = rgb.pixelColor(x, y);
                reddish += c.red() > 120 && c.green() < 100 && c.blue() < 100;
            }
        }
        EXPECT_EQ(reddish, 0) << image.width();
    }
}

// Marks on the margin: the preview at a third of the size draws them where and as the export
// does, for the card, the inset frame and a fixed output size. Compared over the whole canvas,
// over the mark's own pixels, with the same tolerances as marks on the screenshot.
TEST(AnnotationPreviewTest, MarksOnTheMarginDrawInThePreviewAsInTheExport) {
    const QImage shot = panels();
    const struct {
        const char* name;
        Annotation annotation;
        double tolerance;
    } marks[] = {
        {"arrow from the margin", make(Kind::arrow, {-140, 700}, {300, 400}), 6},
        {"step on the margin", make(Kind::step, {-90, 200}, {}), 10},
        {"title above",
         make(Kind::text, {100, -130}, {},
              [](Annotation& a) {
                  a.text = QStringLiteral("Release notes");
                  a.fontSize = 72;
                  a.bold = true;
              }),
         10},
    };
    // With a fixed output size the export is resampled twice (to that size, then to the
    // preview's for the comparison): half as much again is allowed; measured 8 for the arrow.
    const struct {
        const char* name;
        std::function<void(StyleModel&)> style;
        double allowance;
    } styles[] = {
        {"card", [](StyleModel&) {}, 1},
        {"inset", [](StyleModel& m) { m.enableInset(); }, 1},
        {"fixed output size",
         [](StyleModel& m) {
             m.setOutputSize({1000, 1000});
         },
         1.5},
    };
    for (const auto& style : styles) {
        StyleModel plain(shot);
        style.style(plain);
        const QImage plainFull = plain.styledImage();
        for (const auto& c : marks) {
            StyleModel model(shot);
            style.style(model);
            model.setAnnotations({c.annotation});
            const QImage full = model.styledImage();
            const QImage small = PreviewRenderer().render(model, full.size() / 3);
            const QImage reference =
                full.scaled(small.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const QImage bareReference =
                plainFull.scaled(small.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const auto [difference, pixels] =
                differenceOverMark(small, reference, reference, bareReference, 1);
            const double tolerance = c.tolerance * style.allowance;
            EXPECT_GT(pixels, 50) << style.name << ", " << c.name;
            EXPECT_LE(difference, tolerance) << style.name << ", " << c.name;
            // The preview without the mark differs far more there: it is drawn, and in place.
            const QImage bare = PreviewRenderer().render(plain, full.size() / 3);
            const auto [missing, ignored] =
                differenceOverMark(bare, reference, reference, bareReference, 0);
            EXPECT_GT(missing, 3 * tolerance) << style.name << ", " << c.name;
        }
    }
}

}  // namespace
