#include "editor/preview/LivePreview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>

#include "editor/preview/PreviewRenderer.h"
#include "styling/annotations/Annotation.h"
#include "styling/model/StyleModel.h"
#include "styling/redaction/ScreenshotRedaction.h"
using tavelo::editor::LivePreview;
using tavelo::editor::PreviewRenderer;

namespace {

int argc = 1;
char arg0[] = "LivePreviewTest";
char* argv[] = {arg0};

// A tiny screenshot is shown enlarged by a whole number of pixels per pixel, at most a few times,
// and without smoothing: its pixels stay sharp blocks instead of a blur.
TEST(LivePreview, enlargesTinyScreenshotsSharplyAndOnlyAFewTimes) {
    QApplication app(argc, argv);
    QImage shot(16, 16, QImage::Format_RGB32);
    shot.fill(Qt::white);
    QPainter(&shot).fillRect(0, 0, 8, 16, Qt::black);
    tavelo::styling::StyleModel model(shot);
    tavelo::styling::ScreenshotRedaction redaction(model);
    LivePreview widget(model, redaction);
    widget.resize(900, 700);

    const QSize canvas = PreviewRenderer::fullCanvasSize(model);
    const QRect shown = widget.imageRect();
    ASSERT_FALSE(shown.isEmpty());
    const int factor = shown.width() / canvas.width();
    EXPECT_EQ(shown.size(), canvas * factor);
    EXPECT_GE(factor, 1);
    EXPECT_LE(factor, LivePreview::kMaxEnlargement);

    // The screenshot's black-to-white edge stays one step wide on screen: no grey between.
    const QImage grabbed = widget.grab().toImage();
    const QRect card = PreviewRenderer::fullGeometry(model).screenshot;
    const int y = shown.top() + (card.top() + 8) * factor;
    int greys = 0;
    for (int x = shown.left() + card.left() * factor; x < shown.left() + card.right() * factor;
         ++x) {
        const int v = qGray(grabbed.pixel(x, y));
        greys += v > 40 && v < 215;
    }
    EXPECT_EQ(greys, 0);
}

// A transparent canvas shows a checkerboard through it, in the preview only: the export stays
// transparent there.
TEST(LivePreview, aTransparentCanvasShowsACheckerboard) {
    QApplication app(argc, argv);
    QImage shot(200, 100, QImage::Format_RGB32);
    shot.fill(Qt::red);
    tavelo::styling::StyleModel model(shot);
    tavelo::styling::ScreenshotRedaction redaction(model);
    LivePreview widget(model, redaction);
    widget.resize(600, 400);
    const auto cornerColours = [&] {
        const QImage grabbed = widget.grab().toImage();
        const QPoint corner = widget.imageRect().topLeft() + QPoint(14, 14);
        // Two neighbouring squares of the checkerboard, or twice the gradient's corner.
        return std::pair{grabbed.pixel(corner), grabbed.pixel(corner + QPoint(8, 0))};
    };
    const auto [gradientA, gradientB] = cornerColours();
    EXPECT_EQ(qAlpha(gradientA), 255);

    model.setBackgroundFill(tavelo::styling::BackgroundFill::none);
    const auto [squareA, squareB] = cornerColours();
    EXPECT_NE(squareA, squareB);
    EXPECT_EQ(qRed(squareA), qGreen(squareA));
    EXPECT_EQ(qRed(squareB), qBlue(squareB));
    EXPECT_EQ(model.styledImage().pixel(2, 2), 0u) << "the export stays transparent";
}

// A mark that narrower margins put wholly beyond the canvas cannot be seen or clicked there: the
// preview says so, and stops once wider margins bring it back.
TEST(LivePreview, aMarkBeyondTheCanvasIsPointedOut) {
    QApplication app(argc, argv);
    QImage shot(400, 300, QImage::Format_RGB32);
    shot.fill(Qt::white);
    tavelo::styling::StyleModel model(shot);
    tavelo::styling::ScreenshotRedaction redaction(model);
    tavelo::styling::Annotation step;
    step.kind = tavelo::styling::Annotation::Kind::step;
    step.start = {-120, 150};
    model.setAnnotations({step});
    LivePreview widget(model, redaction);
    widget.resize(700, 500);
    model.setPadding(200);
    EXPECT_EQ(widget.offCanvasMarks(), 0);
    model.setPadding(40);
    EXPECT_EQ(widget.offCanvasMarks(), 1);
    const QImage noted = widget.grab().toImage();
    model.setAnnotations({});
    const QImage seen = widget.grab().toImage();
    model.setAnnotations({step});
    if (const QByteArray keep = qgetenv("KEEP_SHOTS"); !keep.isEmpty()) {
        noted.save(QString::fromLocal8Bit(keep) + QStringLiteral("/off-canvas-note.png"));
    }
    // The note sits at the bottom of the image, in white on a dark pill.
    const QRect shown = widget.imageRect();
    int whiteText = 0;
    for (int x = shown.left(); x < shown.right(); ++x) {
        for (int y = shown.bottom() - 40; y < shown.bottom(); ++y) {
            whiteText += qGray(noted.pixel(x, y)) > 240 && qGray(seen.pixel(x, y)) < 200;
        }
    }
    EXPECT_GT(whiteText, 20);
    model.setPadding(200);
    EXPECT_EQ(widget.offCanvasMarks(), 0);
}

}  // namespace
