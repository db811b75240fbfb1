#include "editor/preview/PreviewZoom.h"

#include <gtest/gtest.h>

namespace tavelo::editor {
namespace {

// A 2560 × 1440 canvas in an 800 × 600 view, fitted at a quarter (in points), at one and two
// device pixels per point.
PreviewZoom::View viewAt(double ratio) {
    PreviewZoom::View view;
    view.size = QSizeF(800, 600);
    view.canvas = QSize(2560, 1440);
    view.ratio = ratio;
    view.fitted = QRectF(80, 120, 640, 360);
    return view;
}

// The canvas pixel under view point `p`, and back.
QPointF toCanvas(const QRectF& shown, QSize canvas, QPointF p) {
    return {(p.x() - shown.x()) * canvas.width() / shown.width(),
            (p.y() - shown.y()) * canvas.height() / shown.height()};
}
QPointF toView(const QRectF& shown, QSize canvas, QPointF c) {
    return {shown.x() + c.x() * shown.width() / canvas.width(),
            shown.y() + c.y() * shown.height() / canvas.height()};
}

// Zooming keeps the canvas point under the pointer where it is, at every scale the wheel or the
// keys reach, at one and two device pixels per point, as long as the canvas covers the view
// there (past its edges it stops at them). Within half a point, the rounding of the corner to
// whole points.
TEST(PreviewZoomTest, ZoomingKeepsThePointUnderThePointerFixed) {
    const struct {
        double ratio;
        double scale;
        QPointF anchor;
    } cases[] = {
        {1, 0.5, {400, 300}},  {1, 1, {500, 250}}, {1, 2, {333, 444}}, {1, 16, {700, 150}},
        {2, 0.75, {400, 300}}, {2, 1, {210, 300}}, {2, 3, {600, 200}}, {2, 16, {150, 450}},
    };
    for (const auto& c : cases) {
        const PreviewZoom::View view = viewAt(c.ratio);
        PreviewZoom zoom;
        const QPointF before = toCanvas(zoom.imageRect(view), view.canvas, c.anchor);
        zoom.zoomTo(view, c.scale, c.anchor);
        ASSERT_FALSE(zoom.isFitting()) << c.scale;
        EXPECT_DOUBLE_EQ(zoom.shownScale(view), c.scale);
        const QRectF shown = zoom.imageRect(view);
        EXPECT_NEAR(shown.width(), view.canvas.width() * c.scale / c.ratio, 1e-9);
        const QPointF after = toView(shown, view.canvas, before);
        EXPECT_NEAR(after.x(), c.anchor.x(), 0.5) << c.ratio << " " << c.scale;
        EXPECT_NEAR(after.y(), c.anchor.y(), 0.5) << c.ratio << " " << c.scale;
        // A second zoom around the same point keeps it too.
        zoom.zoomBy(view, 1.25, c.anchor);
        const QPointF again = toView(zoom.imageRect(view), view.canvas, before);
        EXPECT_NEAR(again.x(), c.anchor.x(), 1.0) << c.ratio << " " << c.scale;
        EXPECT_NEAR(again.y(), c.anchor.y(), 1.0) << c.ratio << " " << c.scale;
    }
}

// At 100 % every canvas pixel is one device pixel: view points map to whole canvas pixels, the
// same pixel for every device pixel of it, however the canvas was panned.
TEST(PreviewZoomTest, ActualSizeMapsEachDevicePixelToOneCanvasPixel) {
    for (double ratio : {1.0, 2.0}) {
        const PreviewZoom::View view = viewAt(ratio);
        PreviewZoom zoom;
        zoom.zoomTo(view, 1, QPointF(400, 300));
        zoom.panBy(view, QPointF(-137.0, 59.0));
        const QRectF shown = zoom.imageRect(view);
        EXPECT_EQ(shown.topLeft(), QPointF(std::round(shown.x()), std::round(shown.y())));
        for (double x : {0.0, 1.0, 250.0, 799.0}) {
            const QPointF canvas = toCanvas(shown, view.canvas, QPointF(x, 10));
            EXPECT_DOUBLE_EQ(canvas.x(), (x - shown.x()) * ratio) << ratio << " " << x;
        }
    }
}

// Steps in and out go through the usual levels; out of the smallest, or below the fitting
// scale, the canvas fits again.
TEST(PreviewZoomTest, StepsGoThroughTheUsualLevelsAndEndFitting) {
    const PreviewZoom::View view = viewAt(1);
    PreviewZoom zoom;
    EXPECT_DOUBLE_EQ(zoom.shownScale(view), 0.25);
    const double expectedIn[] = {1.0 / 3, 0.5, 2.0 / 3, 1, 1.5, 2, 3, 4, 6, 8, 12, 16, 16};
    for (double expected : expectedIn) {
        zoom.stepIn(view);
        EXPECT_DOUBLE_EQ(zoom.shownScale(view), expected);
    }
    const double expectedOut[] = {12, 8, 6, 4, 3, 2, 1.5, 1, 2.0 / 3, 0.5, 1.0 / 3};
    for (double expected : expectedOut) {
        zoom.stepOut(view);
        EXPECT_DOUBLE_EQ(zoom.shownScale(view), expected);
    }
    zoom.stepOut(view);
    EXPECT_TRUE(zoom.isFitting());
    EXPECT_EQ(zoom.imageRect(view), view.fitted);
}

// A zoomed canvas pans only as far as it covers the view, with a little room at the edges; one
// smaller than the view on an axis stays centred on it. A small canvas that fitting enlarges
// can still be seen at 100 %.
TEST(PreviewZoomTest, PanningStopsAtTheCanvasEdges) {
    const PreviewZoom::View view = viewAt(1);
    PreviewZoom zoom;
    zoom.zoomTo(view, 1, QPointF(400, 300));
    zoom.panBy(view, QPointF(10000, 10000));
    EXPECT_EQ(zoom.imageRect(view).topLeft(),
              QPointF(PreviewZoom::edgeRoom, PreviewZoom::edgeRoom));
    zoom.panBy(view, QPointF(-100000, -100000));
    EXPECT_EQ(zoom.imageRect(view).bottomRight(),
              QPointF(800 - PreviewZoom::edgeRoom, 600 - PreviewZoom::edgeRoom));

    PreviewZoom::View small = viewAt(1);
    small.canvas = QSize(200, 100);
    small.fitted = QRectF(0, 100, 800, 400);  // enlarged four times
    PreviewZoom tiny;
    tiny.zoomTo(small, 1, QPointF(400, 300));
    EXPECT_FALSE(tiny.isFitting());
    EXPECT_EQ(tiny.imageRect(small), QRectF(300, 250, 200, 100));
    tiny.panBy(small, QPointF(50, 50));
    EXPECT_EQ(tiny.imageRect(small), QRectF(300, 250, 200, 100));
}

}  // namespace
}  // namespace tavelo::editor
