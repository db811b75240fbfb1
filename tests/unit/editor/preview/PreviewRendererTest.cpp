#include <gtest/gtest.h>

#include <cmath>

#include <QPainter>

#include "editor/preview/PreviewRenderer.h"
#include "styling/model/AppState.h"
#include "styling/model/StyleModel.h"
#include "styling/render/CanvasGeometry.h"
#include "styling/render/StyledImageRenderer.h"
#include "styling/render/WatermarkLabel.h"
#include "support/GuiApplication.h"

TAVELO_TEST_WITH_GUI_APPLICATION();

namespace {

using tavelo::editor::PreviewRenderer;

QImage screenshot() {
    QImage image(1200, 750, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(245, 245, 240));
    painter.fillRect(QRect(100, 80, 600, 500), QColor(40, 44, 52));
    painter.fillRect(QRect(760, 80, 340, 200), QColor(10, 122, 255));
    return image;
}

// Mean absolute difference per channel, 0…255.
double meanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            sum += std::abs(qRed(p[col]) - qRed(q[col])) +
                   std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
        }
    }
    return sum / (3.0 * x.width() * x.height());
}

TEST(PreviewRendererTest, FitsTheCanvasWithoutEverEnlargingIt) {
    EXPECT_DOUBLE_EQ(PreviewRenderer::fitScale({2000, 1000}, {500, 500}), 0.25);
    EXPECT_DOUBLE_EQ(PreviewRenderer::fitScale({1000, 2000}, {500, 500}), 0.25);
    EXPECT_DOUBLE_EQ(PreviewRenderer::fitScale({400, 300}, {800, 600}), 1.0);
    EXPECT_DOUBLE_EQ(PreviewRenderer::fitScale({}, {800, 600}), 1.0);
}

// The preview is rendered small instead of rendering full size and scaling down. The two may
// differ only by resampling: at most 3 steps per channel on average, for every background.
TEST(PreviewRendererTest, TheSmallRenderingMatchesTheFullImageScaledDown) {
    const struct {
        const char* name;
        void (*style)(tavelo::styling::StyleModel&);
    } cases[] = {
        {"linear", [](auto&) {}},
        {"mesh", [](auto& m) { m.setUseMeshGradient(true); }},
        {"blurred", [](auto& m) { m.setUseBlurredBackground(true); }},
        {"inset", [](auto& m) { m.enableInset(); }},
    };
    for (const auto& c : cases) {
        tavelo::styling::StyleModel model(screenshot());
        c.style(model);
        const QImage full = model.styledImage();
        PreviewRenderer renderer;
        const QImage small = renderer.render(model, full.size() / 4);
        ASSERT_FALSE(small.isNull()) << c.name;
        EXPECT_LE(std::abs(small.width() - full.width() / 4), 1) << c.name;
        EXPECT_LE(std::abs(small.height() - full.height() / 4), 1) << c.name;
        const QImage reference =
            full.scaled(small.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LE(meanDifference(small, reference), 3.0) << c.name;
    }
}

// The watermark is as large against the canvas in the preview as in the export: around the label
// the two agree as closely as elsewhere (a label of the size it has at full size, not of its
// smallest size, which a 4× smaller screenshot alone would give it).
TEST(PreviewRendererTest, TheWatermarkKeepsItsSizeInThePreview) {
    tavelo::styling::AppState::shared().setShowWatermark(true);
    tavelo::styling::StyleModel model(screenshot());
    const QImage full = model.styledImage();
    PreviewRenderer renderer;
    const QImage small = renderer.render(model, full.size() / 4);
    tavelo::styling::AppState::shared().setShowWatermark(false);
    ASSERT_FALSE(small.isNull());
    const QImage reference =
        full.scaled(small.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const tavelo::styling::CanvasGeometry g = PreviewRenderer::fullGeometry(model);
    const QRectF label = tavelo::styling::WatermarkLabel::layout(g).labelRect();
    const QRect region =
        QRectF(label.x() / 4 - 4, label.y() / 4 - 4, label.width() / 4 + 8, label.height() / 4 + 8)
            .toAlignedRect()
            .intersected(small.rect());
    ASSERT_FALSE(region.isEmpty());
    // The preview's dithered gradient differs from the scaled-down export's (whose dither
    // averages out) by up to half a level more around the label.
    EXPECT_LE(meanDifference(small.copy(region), reference.copy(region)), 8.5);
}

TEST(PreviewRendererTest, APreviewAsLargeAsTheImageIsTheFullRendering) {
    tavelo::styling::StyleModel model(screenshot());
    const QImage full = model.styledImage();
    PreviewRenderer renderer;
    EXPECT_EQ(renderer.render(model, full.size() * 2), full);
}

}  // namespace
