/*
 * Places and paints a caption below the screenshot's lower right corner. layout() turns the
 * screenshot's rectangle into a font, a text box and a padded background box; draw() paints from
 * those stored values without measuring again. So a label has to come from layout() before it is
 * drawn, on a canvas with the same coordinates and pixel density.
 */
#include "styling/WatermarkLabel.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include "styling/CanvasGeometry.h"

namespace tavelo::styling {

const QString& WatermarkLabel::text() {
    static const QString label = QStringLiteral("Made With Tavelo");
    return label;
}

QFont WatermarkLabel::font(double pixelSize) {
    // Chosen on the first call and kept for the process, so a font installed later is not picked
    // up.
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

WatermarkLabel WatermarkLabel::layout(const CanvasGeometry& geometry) {
    const QRect shot = geometry.screenshot;
    const WatermarkMetrics metrics = WatermarkMetrics::forScreenshot(shot.size());

    WatermarkLabel label;
    label.font_ = font(metrics.fontSize);
    // 2835 dots per metre is 72.009 dpi, so the sizes measured here fit a 72 dpi canvas rather
    // than the probe's default density.
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    probe.setDotsPerMeterX(2835);
    probe.setDotsPerMeterY(2835);
    const QFontMetricsF fm(label.font_, &probe);
    const double tw = fm.horizontalAdvance(text());
    const double th = fm.height();

    // The text's bottom edge sits one margin below the screenshot, its right edge one label
    // padding inside the screenshot's right edge.
    const double right = shot.x() + shot.width();
    const double bottom = shot.y() + shot.height() + metrics.margin;
    // The padding taken off here is added back below, so the background ends flush with the
    // screenshot: with right 900, padding 10 and text 150 wide, the text spans 740 to 890 and the
    // background 730 to 900.
    label.textRect_ = QRectF(right - tw - metrics.labelPadding, bottom - th, tw, th);
    label.labelRect_ = label.textRect_.adjusted(-metrics.labelPadding, -metrics.labelPadding,
                                                metrics.labelPadding, metrics.labelPadding);
    label.cornerRadius_ = metrics.cornerRadius;
    return label;
}

void WatermarkLabel::draw(QPainter& painter) const {
    painter.save();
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
