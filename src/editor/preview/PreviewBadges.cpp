/*
 * Paints overlays on top of an image that is already drawn, keeping nothing between calls. Each
 * function works out its own geometry from `target` and brackets its painter changes with save and
 * restore, so the caller's pen, brush and font survive. The spinner's motion comes wholly from the
 * step passed in. The two text pills measure their text first, then build a rounded rectangle
 * around it.
 */
#include "editor/preview/PreviewBadges.h"

#include <cmath>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>

namespace tavelo::editor {

void PreviewBadges::paintSpinner(QPainter& painter, const QRect& target, int step) {
    // The standard spinner at twice its size, on a small disc so it shows over any image.
    const QPointF centre = target.center();
    const double outer = 20;
    const double inner = 10;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 110));
    painter.drawEllipse(centre, outer + 12, outer + 12);
    for (int k = 0; k < spinnerSpokes; ++k) {
        // A spoke's age is how many steps ago it was the brightest: at step 3, spoke 3 has age 0
        // and spoke 4 has age 11. Adding spinnerSpokes keeps the dividend positive when k is
        // greater than step.
        const int age = (spinnerSpokes + step - k) % spinnerSpokes;
        // Angle 0 points up, as y grows downward and the cosine is negated below; k = 3 gives a
        // quarter turn and points right.
        const double angle = 2 * M_PI * k / spinnerSpokes;
        QColor spoke(Qt::white);
        // Alpha falls from 1.0 at age 0 to 0.23 at age 11, so the oldest spoke still shows.
        spoke.setAlphaF(1.0 - 0.07 * age);
        painter.setPen(QPen(spoke, 3.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre + QPointF(std::sin(angle), -std::cos(angle)) * inner,
                         centre + QPointF(std::sin(angle), -std::cos(angle)) * outer);
    }
    painter.restore();
}

void PreviewBadges::paintNotRedacted(QPainter& painter, const QRect& target) {
    // A failed reading must not look like a clean result: a badge says so over the image.
    const QString text =
        QCoreApplication::translate("LivePreview", "Not redacted: the text could not be read");
    QFont font = painter.font();
    font.setBold(true);
    painter.save();
    painter.setFont(font);
    // Measured with the bold font that draws the text, as plain metrics could make the badge too
    // narrow.
    const QFontMetrics metrics(font);
    const QSize textSize(metrics.horizontalAdvance(text), metrics.height());
    const QRect badge(target.center().x() - textSize.width() / 2 - 12, target.top() + 12,
                      textSize.width() + 24, textSize.height() + 12);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(215, 0, 21, 230));
    painter.drawRoundedRect(badge, badge.height() / 2.0, badge.height() / 2.0);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, text);
    painter.restore();
}

void PreviewBadges::paintNote(QPainter& painter, const QRect& target, const QString& text) {
    painter.save();
    const QFontMetrics metrics(painter.font());
    const QSize textSize(metrics.horizontalAdvance(text), metrics.height());
    // The top is 22 plus the text height above the target's bottom and the pill is 10 taller than
    // its text, which leaves a gap of about 12 below it.
    const QRect note(target.center().x() - textSize.width() / 2 - 10,
                     target.bottom() - textSize.height() - 22, textSize.width() + 20,
                     textSize.height() + 10);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 170));
    painter.drawRoundedRect(note, note.height() / 2.0, note.height() / 2.0);
    painter.setPen(Qt::white);
    painter.drawText(note, Qt::AlignCenter, text);
    painter.restore();
}

}  // namespace tavelo::editor
