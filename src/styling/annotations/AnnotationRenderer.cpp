#include "styling/annotations/AnnotationRenderer.h"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include "raster/RegionEffects.h"
#include "styling/annotations/AnnotationShapes.h"

namespace tavelo::styling {

namespace {

using Kind = Annotation::Kind;

QPen strokePen(const Annotation& a, double width) {
    QPen pen(a.color.toQColor(), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

// Black or white, whichever reads better on `background`.
QColor contrasting(const Color& background) {
    const double luminance =
        0.2126 * background.red + 0.7152 * background.green + 0.0722 * background.blue;
    return luminance > 0.6 ? QColor(20, 20, 20) : QColor(Qt::white);
}

void drawArrow(QPainter& p, const Annotation& a) {
    p.setPen(strokePen(a, a.width));
    p.setBrush(Qt::NoBrush);
    if (a.kind == Kind::line) {
        p.drawLine(a.start, a.end);
        return;
    }
    p.drawLine(a.start, AnnotationShapes::arrowShaftEnd(a));
    p.setPen(Qt::NoPen);
    p.setBrush(a.color.toQColor());
    p.drawPolygon(AnnotationShapes::arrowHead(a));
}

void drawBox(QPainter& p, const Annotation& a) {
    QPainterPath shape;
    const QRectF box = a.box();
    if (a.kind == Kind::ellipse) {
        shape.addEllipse(box);
    } else {
        const double r = std::clamp(a.cornerRadius, 0.0, std::min(box.width(), box.height()) / 2);
        shape.addRoundedRect(box, r, r);
    }
    if (a.filled) {
        p.fillPath(shape, a.color.toQColor());
    } else {
        p.strokePath(shape, strokePen(a, a.width));
    }
}

void drawStroke(QPainter& p, const Annotation& a) {
    if (a.kind == Kind::pen) {
        p.strokePath(AnnotationShapes::strokePath(a), strokePen(a, a.width));
        return;
    }
    // A marker: the colour multiplies what lies beneath, so text under it stays dark, and the
    // stroke is one shape, so where it crosses itself it is no darker.
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    p.setOpacity(0.55);
    QPen pen = strokePen(a, AnnotationShapes::highlighterWidth(a.width));
    pen.setCapStyle(Qt::FlatCap);
    QPainterPathStroker stroker(pen);
    p.fillPath(stroker.createStroke(AnnotationShapes::strokePath(a)).simplified(),
               a.color.withAlpha(1).toQColor());
    p.restore();
}

void drawText(QPainter& p, const Annotation& a) {
    if (qGuiApp == nullptr) {
        return;
    }
    const QRectF box = AnnotationShapes::textBox(a);
    QColor ink = a.color.toQColor();
    if (a.pill) {
        p.setPen(Qt::NoPen);
        p.setBrush(a.color.toQColor());
        const double r = std::min(box.height() / 2, a.fontSize * 0.6);
        p.drawRoundedRect(box, r, r);
        ink = contrasting(a.color);
    }
    p.setFont(AnnotationShapes::textFont(a));
    p.setPen(ink);
    // Line by line, where the shapes place them: the same lines at any scale.
    const QStringList lines = AnnotationShapes::textLines(a.text);
    const std::vector<QRectF> rects = AnnotationShapes::textLineRects(a);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        p.drawText(rects[i], Qt::AlignLeft | Qt::AlignTop, lines[qsizetype(i)]);
    }
}

void drawStep(QPainter& p, const Annotation& a) {
    const double r = AnnotationShapes::stepRadius(a.width);
    p.setPen(QPen(QColor(255, 255, 255, 235), std::max(1.5, r * 0.1)));
    p.setBrush(a.color.toQColor());
    p.drawEllipse(a.start, r, r);
    if (qGuiApp == nullptr) {
        return;
    }
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(std::max(1, int(std::lround(r * (a.number >= 10 ? 0.9 : 1.1)))));
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    p.setFont(font);
    p.setPen(contrasting(a.color));
    p.drawText(QRectF(a.start - QPointF(r, r), QSizeF(2 * r, 2 * r)), Qt::AlignCenter,
               QString::number(a.number));
}

// The pixels a region covers: whole screenshot pixels, so an export replaces every pixel it
// touches completely.
QRect regionArea(const Annotation& a, const QImage& full) {
    return a.box().toAlignedRect() & full.rect();
}

void drawRegion(QPainter& p, const Annotation& a, const AnnotationRenderer::Sources& sources,
                QSizeF scale) {
    const QRect area = regionArea(a, sources.full);
    if (area.isEmpty()) {
        return;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    if (a.kind == Kind::redact) {
        p.fillRect(QRectF(area), a.color.withAlpha(1).toQColor());
        p.restore();
        return;
    }
    QImage patch;
    QRectF target(area);
    if (a.kind == Kind::pixelate) {
        patch = raster::pixelatedRegion(sources.full, area, AnnotationRenderer::pixelBlock);
    } else if (scale.width() >= 1 && scale.height() >= 1) {
        patch = raster::blurredRegion(sources.full, area, AnnotationRenderer::blurSigma);
    } else {
        // A preview blurs its own smaller copy: a blur looks the same either way, at a fraction
        // of the cost.
        const QRect layerArea = QRectF(area.x() * scale.width(), area.y() * scale.height(),
                                       area.width() * scale.width(), area.height() * scale.height())
                                    .toAlignedRect();
        patch = raster::blurredRegion(sources.layer, layerArea,
                                      AnnotationRenderer::blurSigma * scale.width());
        target = QRectF(layerArea.x() / scale.width(), layerArea.y() / scale.height(),
                        layerArea.width() / scale.width(), layerArea.height() / scale.height());
    }
    if (!patch.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.setClipRect(QRectF(area));
        p.drawImage(target, patch);
    }
    p.restore();
}

// How far inside the card a mark's measured bounds must stay to be left to the screenshot layer
// alone, in canvas pixels: more than any corner of the card and any glyph's overhang.
constexpr double kSafety = 8;

// The marks that are drawn rather than computed from the screenshot's pixels.
void drawMark(QPainter& p, const Annotation& a) {
    switch (a.kind) {
        case Kind::arrow:
        case Kind::line:
            drawArrow(p, a);
            break;
        case Kind::rectangle:
        case Kind::ellipse:
            drawBox(p, a);
            break;
        case Kind::pen:
        case Kind::highlighter:
            drawStroke(p, a);
            break;
        case Kind::text:
            drawText(p, a);
            break;
        case Kind::step:
            drawStep(p, a);
            break;
        case Kind::pixelate:
        case Kind::blur:
        case Kind::redact:
            break;
    }
}

}  // namespace

void AnnotationRenderer::draw(QImage& layer, const Sources& sources,
                              const std::vector<Annotation>& items) {
    if (items.empty() || layer.isNull() || sources.full.isNull()) {
        return;
    }
    const QSizeF scale(double(layer.width()) / sources.full.width(),
                       double(layer.height()) / sources.full.height());
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale.width(), scale.height());
    for (const Annotation& a : items) {
        if (a.isRegion()) {
            drawRegion(p, a, sources, scale);
        } else {
            drawMark(p, a);
        }
    }
}

void AnnotationRenderer::drawAround(QImage& canvas, const QRectF& shot, QSize fullSize,
                                    const QPainterPath& card,
                                    const std::vector<Annotation>& items) {
    if (items.empty() || canvas.isNull() || fullSize.isEmpty() || shot.isEmpty()) {
        return;
    }
    const QSizeF scale(shot.width() / fullSize.width(), shot.height() / fullSize.height());
    // Marks well inside the card have nothing to draw here (the common case, and clipping the
    // whole canvas to the margin is not free). The others are drawn again, clipped to the
    // margin: the clip is exact to the pixel where a measure of a step's ring or a text's glyphs
    // would not be.
    std::vector<const Annotation*> reaching;
    for (const Annotation& a : items) {
        if (a.isRegion()) {
            continue;
        }
        const QRectF b = AnnotationShapes::bounds(a);
        const QRectF onCanvas(shot.x() + b.x() * scale.width(), shot.y() + b.y() * scale.height(),
                              b.width() * scale.width(), b.height() * scale.height());
        if (!card.contains(onCanvas.adjusted(-kSafety, -kSafety, kSafety, kSafety))) {
            reaching.push_back(&a);
        }
    }
    if (reaching.empty()) {
        return;
    }
    QPainterPath margin;
    margin.addRect(QRectF(canvas.rect()));
    margin = margin.subtracted(card);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setClipPath(margin);
    p.translate(shot.topLeft());
    p.scale(scale.width(), scale.height());
    for (const Annotation* a : reaching) {
        drawMark(p, *a);
    }
}

}  // namespace tavelo::styling
