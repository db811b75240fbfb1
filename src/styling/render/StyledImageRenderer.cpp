#include "styling/render/StyledImageRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include "imageio/ImageAllocator.h"
#include "raster/BlurredBackground.h"
#include "raster/DropShadow.h"
#include "raster/LinearGradient.h"
#include "raster/MeshGradient.h"
#include "raster/Noise.h"
#include "raster/ParallelStripes.h"
#include "styling/annotations/AnnotationRenderer.h"
#include "styling/redaction/RedactionBoxes.h"
#include "styling/render/CanvasGeometry.h"
#include "styling/render/PictureLayout.h"
#include "styling/render/WatermarkLabel.h"

namespace tavelo::styling {

namespace {

constexpr int kDotsPerMeterAt72Dpi = 2835;
constexpr raster::Rgba kShadowColor{0, 0, 0, 0.5f};

struct Kernels {
    void (*linear)(QImage&, const QRect&, const raster::LinearGradient&);
    void (*mesh)(QImage&, const QRect&, const raster::MeshGradient&);
    bool (*blurred)(QImage&, const QRegion&, const QImage&, double);
    bool (*shadow)(QImage&, const QRect&, const raster::RoundedRectShadow&);
    void (*noise)(QImage&, const QRect&, double);
    bool (*picture)(QImage&, const QRegion&, const QImage&, double);
};

bool drawBlurredBackgroundFast(QImage& dst, const QRegion& area, const QImage& src, double sigma) {
    return raster::drawBlurredBackground(dst, area, src, sigma);
}

// The reference path always draws the whole canvas, a single rectangle.
bool drawBlurredBackgroundReference(QImage& dst, const QRegion& area, const QImage& src,
                                    double sigma) {
    return raster::drawBlurredBackgroundReference(dst, area.boundingRect(), src, sigma);
}

// A picture already laid out at canvas size: unblurred, its pixels are the background as they
// are.
bool drawPictureFast(QImage& dst, const QRegion& area, const QImage& layout, double sigma) {
    if (sigma > 0 || layout.size() != dst.size()) {
        return drawBlurredBackgroundFast(dst, area, layout, sigma);
    }
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            std::memcpy(dst.scanLine(y) + r.left() * 4, layout.constScanLine(y) + r.left() * 4,
                        sizeof(quint32) * static_cast<size_t>(r.width()));
        }
    }
    return true;
}

constexpr Kernels kFastKernels{raster::fillLinearGradient, raster::fillMeshGradient,
                               drawBlurredBackgroundFast,  raster::drawRoundedRectShadow,
                               raster::addNoise,           drawPictureFast};
constexpr Kernels kReferenceKernels{
    raster::fillLinearGradientReference, raster::fillMeshGradientReference,
    drawBlurredBackgroundReference,      raster::drawRoundedRectShadowReference,
    raster::addNoiseReference,           drawBlurredBackgroundReference};

QImage newCanvas(QSize size) {
    if (size.width() <= 0 || size.height() <= 0) {
        return {};
    }
    QImage canvas = imageio::allocateImage(size, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull()) {
        return {};
    }
    // 72 dpi makes one font point one pixel.
    canvas.setDotsPerMeterX(kDotsPerMeterAt72Dpi);
    canvas.setDotsPerMeterY(kDotsPerMeterAt72Dpi);
    return canvas;
}

// A second QImage over the same pixels. Threads drawing into their own rows each take one, since
// writing through one shared QImage object from several threads races on its bookkeeping.
QImage viewOf(uchar* pixels, const QImage& canvas) {
    return QImage(pixels, canvas.width(), canvas.height(), canvas.bytesPerLine(), canvas.format());
}

// Makes `region` transparent, on parallel stripes.
void clear(QImage& canvas, const QRegion& region) {
    uchar* const pixels = canvas.bits();
    raster::inParallelStripes(region.boundingRect(), [&](const QRect& stripe) {
        QImage view = viewOf(pixels, canvas);
        for (const QRect& r : region& stripe) {
            for (int y = r.top(); y <= r.bottom(); ++y) {
                auto* row = reinterpret_cast<quint32*>(view.scanLine(y)) + r.left();
                std::memset(row, 0, sizeof(quint32) * static_cast<size_t>(r.width()));
            }
        }
    });
}

// Gradients are dithered: an 8-bit export of a slow gradient would otherwise show steps.
raster::MeshGradient meshOf(const StyleSettings& s) {
    raster::MeshGradient mesh;
    mesh.dithered = true;
    for (size_t k = 0; k < mesh.colors.size(); ++k) {
        // A list shorter than nine leaves the missing points transparent.
        mesh.colors[k] = k < s.meshGradientColors.size() ? s.meshGradientColors[k].toRgba()
                                                         : raster::Rgba{0, 0, 0, 0};
    }
    return mesh;
}

// The background kinds that must be drawn before the canvas is split into stripes: those whose
// kernels take the whole region at once.
bool drawnWhole(const StyleSettings& s) {
    return s.backgroundFill == BackgroundFill::image ||
           (s.backgroundFill == BackgroundFill::gradient && s.useBlurredBackground);
}

// Paints the background into `region`, which must be transparent beforehand only for the blurred
// background and the picture (they are drawn source-over; when they fail, the region stays
// transparent).
void drawBackground(QImage& canvas, const QRegion& region, const StyleSettings& s,
                    const Kernels& k) {
    switch (s.backgroundFill) {
        case BackgroundFill::none:
            clear(canvas, region);
            return;
        case BackgroundFill::solid: {
            // A gradient between one colour and itself: every row one run of that colour.
            const raster::Rgba c = s.backgroundColor.toRgba();
            for (const QRect& r : region) {
                k.linear(canvas, r, raster::LinearGradient{c, c, 90, false});
            }
            return;
        }
        case BackgroundFill::image: {
            clear(canvas, region);
            const QColor bars = s.backgroundColor.toQColor();
            const QImage layout = s.pictureLayout
                                      ? s.pictureLayout->of(s.backgroundImage, canvas.size(),
                                                            s.backgroundImageFit, bars)
                                      : PictureLayout::laidOut(s.backgroundImage, canvas.size(),
                                                               s.backgroundImageFit, bars);
            if (s.pictureLayout && s.backgroundImageBlur > 0 && &k == &kFastKernels &&
                !layout.isNull()) {
                // The fast path keeps the blurred picture too; the reference blurs every time.
                const QImage blurred = s.pictureLayout->blurred(layout, s.backgroundImageBlur, [&] {
                    QImage whole = newCanvas(layout.size());
                    if (!whole.isNull()) {
                        whole.fill(Qt::transparent);
                        k.picture(whole, QRegion(whole.rect()), layout, s.backgroundImageBlur);
                    }
                    return whole;
                });
                k.picture(canvas, region, blurred, 0);
                return;
            }
            k.picture(canvas, region, layout, s.backgroundImageBlur);
            return;
        }
        case BackgroundFill::gradient:
            break;
    }
    if (s.useBlurredBackground) {
        clear(canvas, region);
        k.blurred(canvas, region, s.screenshot, s.blurRadius);
        return;
    }
    if (s.useMeshGradient) {
        const raster::MeshGradient mesh = meshOf(s);
        for (const QRect& r : region) {
            k.mesh(canvas, r, mesh);
        }
        return;
    }
    const raster::LinearGradient linear{s.startColor.toRgba(), s.endColor.toRgba(), s.gradientAngle,
                                        true};
    for (const QRect& r : region) {
        k.linear(canvas, r, linear);
    }
}

// Grain over whatever background was drawn; a transparent canvas gets none.
void drawNoise(QImage& canvas, const QRegion& region, const StyleSettings& s, const Kernels& k) {
    if (s.noise <= 0 || s.backgroundFill == BackgroundFill::none) {
        return;
    }
    for (const QRect& r : region) {
        k.noise(canvas, r, s.noise);
    }
}

// Corners never reach past the middle of the shorter side.
double clampedRadius(const QRectF& rect, double radius) {
    return std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
}

QPainterPath roundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    const double r = clampedRadius(rect, radius);
    path.addRoundedRect(rect, r, r);
    return path;
}

// The whole pixels a rounded rectangle covers completely: its inside away from the corners.
QRegion interiorOf(const QRectF& shape, double radius) {
    const QRect inner(
        QPoint(int(std::ceil(shape.left())), int(std::ceil(shape.top()))),
        QPoint(int(std::floor(shape.right())) - 1, int(std::floor(shape.bottom())) - 1));
    if (inner.isEmpty()) {
        return {};
    }
    const int k = int(std::ceil(radius));
    return QRegion(inner.adjusted(0, k, 0, -k)) | QRegion(inner.adjusted(k, 0, -k, 0));
}

// The fill that casts the shadow, together with its shadow.
void drawShadowedFill(QImage& canvas, const QRegion& region, const QRectF& shape, double radius,
                      const QColor& fill, const StyleSettings& s, const Kernels& k) {
    raster::RoundedRectShadow shadow;
    // The offset's height points up; canvas rows count down.
    shadow.shape = shape.translated(s.shadowOffset.width(), -s.shadowOffset.height());
    shadow.radius = clampedRadius(shape, radius);
    // The kernel refuses deviations beyond its bound and draws nothing; a document or model
    // holding more still gets the widest shadow there is.
    shadow.sigma = std::min(s.shadowBlur / 2, raster::kMaxShadowSigma);
    shadow.color = kShadowColor;
    // The shadow is skipped where it would only be painted over: outside `region`, and under
    // an opaque fill.
    shadow.covered = QRegion(canvas.rect()) - region;
    if (fill.alpha() == 255) {
        shadow.covered |= interiorOf(shape, shadow.radius);
    }
    uchar* const pixels = canvas.bits();
    raster::inParallelStripes(canvas.rect(), [&](const QRect& stripe) {
        QImage view = viewOf(pixels, canvas);
        k.shadow(view, stripe, shadow);
    });

    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRegion(region);
    painter.fillPath(roundedRect(shape, radius), fill);
}

// A premultiplied pixel over an opaque one.
quint32 over(quint32 src, quint32 base) {
    const quint32 inv = 255 - qAlpha(src);
    auto channel = [&](int shift) {
        const quint32 s = (src >> shift) & 0xFF;
        const quint32 b = (base >> shift) & 0xFF;
        return (s + (b * inv + 127) / 255) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

// Copies the screenshot into the part of the canvas where nothing else shows through: the
// screenshot over `under`, an opaque colour, or a plain copy when `under` is invalid (an opaque
// screenshot over whatever lies beneath).
void copyScreenshot(QImage& canvas, const QRegion& region, const QImage& shot, QPoint origin,
                    QColor under) {
    const bool opaque = shot.format() == QImage::Format_RGB32;
    const quint32 base = under.isValid() ? under.rgba() : 0;
    for (const QRect& r : region) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto* src = reinterpret_cast<const quint32*>(shot.constScanLine(y - origin.y())) +
                              (r.left() - origin.x());
            auto* dst = reinterpret_cast<quint32*>(canvas.scanLine(y)) + r.left();
            const int n = r.width();
            if (opaque || !under.isValid()) {
                std::memcpy(dst, src, sizeof(quint32) * static_cast<size_t>(n));
                continue;
            }
            for (int x = 0; x < n; ++x) {
                const quint32 p = src[x];
                const int a = qAlpha(p);
                dst[x] = a == 255 ? p : over(p, base);
            }
        }
    }
}

// The settings with the redaction boxes filled into the screenshot, which is all anything reads
// of it from then on.
StyleSettings withRedactionApplied(const StyleSettings& s) {
    StyleSettings redacted = s;
    redacted.screenshot = drawRedactionBoxes(s.screenshot, s.redactionBoxes, s.redactionColor);
    redacted.redactionBoxes.clear();
    return redacted;
}

// The settings with the annotations drawn into the screenshot (after the redaction boxes).
StyleSettings withAnnotationsApplied(const StyleSettings& s) {
    StyleSettings annotated = s;
    QImage layer = s.screenshot.copy();
    if (layer.isNull()) {
        return s;
    }
    const QImage& full = s.annotationSource.isNull() ? s.screenshot : s.annotationSource;
    AnnotationRenderer::draw(layer, {s.screenshot, full}, s.annotations);
    annotated.screenshot = layer;
    annotated.annotations.clear();
    annotated.annotationSource = QImage();
    return annotated;
}

// The marks where they reach past the screenshot: over the margin (and the inset frame), after
// everything else, since nothing there reads them.
void drawMarksAround(QImage& canvas, const StyleSettings& s) {
    const CanvasGeometry g = CanvasGeometry::of(s);
    const QImage& full = s.annotationSource.isNull() ? s.screenshot : s.annotationSource;
    QPainterPath card;
    if (s.useInset) {
        card.addRect(QRectF(g.screenshot));
    } else {
        card = roundedRect(QRectF(g.screenshot), s.cornerRadius);
    }
    AnnotationRenderer::drawAround(canvas, QRectF(g.screenshot), full.size(), card, s.annotations);
}

bool isOpaque(const QImage& image) {
    return image.format() == QImage::Format_RGB32 || !image.hasAlphaChannel();
}

// The whole composition scaled once to the fixed output size, when there is one.
QImage atOutputSize(const QImage& canvas, const StyleSettings& s) {
    const QSize output = CanvasGeometry::of(s).output;
    if (canvas.isNull() || output == canvas.size() || output.isEmpty()) {
        return canvas;
    }
    return canvas.scaled(output, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

QImage StyledImageRenderer::render(const StyleSettings& settings) {
    return atOutputSize(renderCanvas(settings), settings);
}

QImage StyledImageRenderer::renderReference(const StyleSettings& settings) {
    return atOutputSize(renderCanvasReference(settings), settings);
}

QImage StyledImageRenderer::renderCanvas(const StyleSettings& settings) {
    if (!settings.redactionBoxes.empty() && !settings.screenshot.isNull()) {
        return renderCanvas(withRedactionApplied(settings));
    }
    if (!settings.annotations.empty() && !settings.screenshot.isNull()) {
        QImage canvas = renderCanvas(withAnnotationsApplied(settings));
        drawMarksAround(canvas, settings);
        return canvas;
    }
    const StyleSettings& s = settings;
    const CanvasGeometry g = CanvasGeometry::of(s);
    QImage canvas = newCanvas(g.canvas);
    if (canvas.isNull()) {
        return canvas;
    }
    if (s.screenshot.isNull()) {
        canvas.fill(Qt::transparent);
        return canvas;
    }
    const QRect bounds = canvas.rect();
    const QRect shot = g.screenshot;

    // Pixels whose final value the screenshot alone decides: inside the card (opaque white, so
    // whatever lies beneath never shows) away from its rounded corners, or the screenshot's own
    // area in the inset frame when the screenshot is opaque. Nothing else is drawn there.
    QRegion covered;
    if (!s.useInset) {
        covered = interiorOf(shot, clampedRadius(shot, s.cornerRadius));
    } else if (isOpaque(s.screenshot)) {
        covered = QRegion(shot);
    }
    covered &= bounds;
    const QRegion visible = QRegion(bounds) - covered;
    const QColor under = s.useInset ? QColor() : QColor(Qt::white);

    // Rows are independent in the background and the copy, so they run on stripes in parallel.
    // The blurred background spreads its own work over the cores.
    if (drawnWhole(s)) {
        drawBackground(canvas, visible, s, kFastKernels);
    }
    uchar* const pixels = canvas.bits();
    raster::inParallelStripes(bounds, [&](const QRect& stripe) {
        QImage view = viewOf(pixels, canvas);
        if (!drawnWhole(s)) {
            drawBackground(view, visible & stripe, s, kFastKernels);
        }
        drawNoise(view, visible & stripe, s, kFastKernels);
        copyScreenshot(view, covered & stripe, s.screenshot, shot.topLeft(), under);
    });

    if (s.useInset) {
        drawShadowedFill(canvas, visible, g.insetFrame, s.cornerRadius, s.insetColor.toQColor(), s,
                         kFastKernels);
        if (covered.isEmpty()) {
            QPainter painter(&canvas);
            painter.drawImage(shot.topLeft(), s.screenshot);
        }
        return canvas;
    }

    if (s.showWatermark && qGuiApp != nullptr) {
        QPainter painter(&canvas);
        painter.setClipRegion(visible);
        WatermarkLabel::layout(g, s.renderScale).draw(painter);
    }
    drawShadowedFill(canvas, visible, shot, s.cornerRadius, Qt::white, s, kFastKernels);
    // The card's rounded corners: the screenshot clipped to the card.
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRegion(visible & shot);
    painter.setClipPath(roundedRect(shot, s.cornerRadius), Qt::IntersectClip);
    painter.drawImage(shot.topLeft(), s.screenshot);
    return canvas;
}

QImage StyledImageRenderer::renderCanvasReference(const StyleSettings& settings) {
    if (!settings.redactionBoxes.empty() && !settings.screenshot.isNull()) {
        return renderCanvasReference(withRedactionApplied(settings));
    }
    if (!settings.annotations.empty() && !settings.screenshot.isNull()) {
        QImage canvas = renderCanvasReference(withAnnotationsApplied(settings));
        drawMarksAround(canvas, settings);
        return canvas;
    }
    const StyleSettings& s = settings;
    const CanvasGeometry g = CanvasGeometry::of(s);
    QImage canvas = newCanvas(g.canvas);
    if (canvas.isNull()) {
        return canvas;
    }
    canvas.fill(Qt::transparent);
    if (s.screenshot.isNull()) {
        return canvas;
    }
    const QRegion all(canvas.rect());
    drawBackground(canvas, all, s, kReferenceKernels);
    drawNoise(canvas, all, s, kReferenceKernels);

    const QRect shot = g.screenshot;
    if (s.useInset) {
        drawShadowedFill(canvas, all, g.insetFrame, s.cornerRadius, s.insetColor.toQColor(), s,
                         kReferenceKernels);
        QPainter painter(&canvas);
        painter.drawImage(shot.topLeft(), s.screenshot);
        return canvas;
    }

    if (s.showWatermark && qGuiApp != nullptr) {
        QPainter painter(&canvas);
        WatermarkLabel::layout(g, s.renderScale).draw(painter);
    }
    drawShadowedFill(canvas, all, shot, s.cornerRadius, Qt::white, s, kReferenceKernels);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(roundedRect(shot, s.cornerRadius));
    painter.drawImage(shot.topLeft(), s.screenshot);
    return canvas;
}

}  // namespace tavelo::styling
