#include "styling/render/WatermarkLabel.h"

#include <cmath>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include "styling/render/CanvasGeometry.h"

namespace tavelo::styling {

const QString& WatermarkLabel::text() {
    static const QString label = QStringLiteral("Made With Tavelo");
    return label;
}

QFont WatermarkLabel::font(double pixelSize) {
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString& rounded : {QStringLiteral("Quicksand"), QStringLiteral("Nunito"),
                                       QStringLiteral("Varela Round")}) {
            if (installed.contains(rounded)) {
                return rounded;
            }
        }
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    QFont f(family);
    // Canvases are 72 dpi, so a point is a pixel and fractional sizes survive.
    f.setPointSizeF(pixelSize);
    f.setWeight(QFont::Bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

WatermarkLabel WatermarkLabel::layout(const CanvasGeometry& geometry, double scale) {
    if (!(scale > 0)) {
        scale = 1;
    }
    // Laid out on the full-size canvas the rendering stands for and drawn scaled down, so the
    // label has the same size and place against the canvas in a preview as in the export (text
    // laid out at a small size would not scale evenly).
    const QRectF shot(QPointF(geometry.screenshot.topLeft()) / scale,
                      QSizeF(geometry.screenshot.size()) / scale);
    const QSizeF canvas = QSizeF(geometry.canvas) / scale;
    const QSize fullShot(int(std::lround(shot.width())), int(std::lround(shot.height())));
    WatermarkMetrics metrics = WatermarkMetrics::forScreenshot(fullShot);

    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    probe.setDotsPerMeterX(2835);
    probe.setDotsPerMeterY(2835);
    auto textSize = [&](const QFont& f) {
        const QFontMetricsF fm(f, &probe);
        return QSizeF(fm.horizontalAdvance(text()), fm.height());
    };
    WatermarkLabel label;
    label.scale_ = scale;
    label.font_ = font(metrics.fontSize);
    QSizeF size = textSize(label.font_);
    // On a canvas narrower than the label (a tiny screenshot), the label shrinks to fit with one
    // label padding to spare on either side, rather than being cut off. Text does not shrink
    // exactly in proportion to its size; a few rounds settle it.
    for (int round = 0; round < 4; ++round) {
        const double needed = size.width() + 4 * metrics.labelPadding;
        if (needed <= canvas.width() || needed <= 0) {
            break;
        }
        const double k = canvas.width() / needed * (round == 0 ? 1.0 : 0.97);
        metrics = {metrics.margin * k, metrics.fontSize * k, metrics.labelPadding * k,
                   metrics.cornerRadius * k};
        label.font_ = font(metrics.fontSize);
        size = textSize(label.font_);
    }
    const double pad = metrics.labelPadding;

    // The text's bottom edge sits one margin below the screenshot, its right edge one label
    // padding inside the screenshot's right edge; then the whole label is moved, if need be, to
    // keep one label padding inside the canvas.
    const double bottom = shot.bottom() + metrics.margin;
    const QRectF textRect(shot.right() - size.width() - pad, bottom - size.height(), size.width(),
                          size.height());
    const QRectF labelRect = textRect.adjusted(-pad, -pad, pad, pad);
    const QRectF room = QRectF(QPointF(0, 0), canvas).adjusted(pad, pad, -pad, -pad);
    const double dx = labelRect.left() < room.left()     ? room.left() - labelRect.left()
                      : labelRect.right() > room.right() ? room.right() - labelRect.right()
                                                         : 0;
    // Upwards only while it stays below the screenshot; with no room there the label stays off
    // the canvas.
    const double up = labelRect.bottom() - room.bottom();
    const double dy = up > 0 && labelRect.top() - up >= shot.bottom() ? -up : 0;
    label.textRect_ = textRect.translated(dx, dy);
    label.labelRect_ = labelRect.translated(dx, dy);
    label.cornerRadius_ = metrics.cornerRadius;
    return label;
}

void WatermarkLabel::draw(QPainter& painter) const {
    painter.save();
    painter.scale(scale_, scale_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath path;
    path.addRoundedRect(labelRect_, cornerRadius_, cornerRadius_);
    painter.fillPath(path, QColor::fromRgbF(1, 1, 1, 0.7f));
    painter.setFont(font_);
    painter.setPen(Qt::black);
    painter.drawText(textRect_, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text());
    painter.restore();
}

}  // namespace tavelo::styling
