/*
 * Draws a tip as a rounded bubble with an arrow on top and works out the size it needs. Across the
 * width come padding, an optional symbol with its gap, the text, a gap of 12, the close button and
 * padding again. textLeft() and textWidthFor() express that layout, and the size methods and
 * paintEvent() have to agree on it, or the text wraps differently from how it was measured. The
 * top arrowHeight pixels belong to the arrow, and the contents are centred in the body below. The
 * close button only emits closeRequested.
 */
#include "editor/tips/TipBubble.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "editor/panel/SymbolArt.h"
#include "editor/tips/Tip.h"

namespace tavelo::editor {

namespace {
constexpr int kPadding = 12;
constexpr int kSymbolSide = 22;
constexpr int kCloseSide = 20;
constexpr double kRadius = 10;
}  // namespace

TipBubble::TipBubble(const Tip& tip, QWidget* parent)
    : QWidget(parent), title_(tip.title()), symbol_(tip.symbol()), close_(new QToolButton(this)) {
    // Leaves the area around the arrow and outside the rounded corners see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    close_->setText(QStringLiteral("✕"));
    close_->setAutoRaise(true);
    close_->setToolTip(QStringLiteral("Close"));
    close_->setAccessibleName(QStringLiteral("Close tip"));
    close_->setFixedSize(kCloseSide, kCloseSide);
    close_->setCursor(Qt::ArrowCursor);
    connect(close_, &QToolButton::clicked, this, &TipBubble::closeRequested);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void TipBubble::setArrowX(int x) {
    arrowX_ = x;
    update();
}

int TipBubble::textLeft() const {
    return kPadding + (symbol_.isEmpty() ? 0 : kSymbolSide + 10);
}

int TipBubble::textWidthFor(int bubbleWidth) const {
    // The inverse of the width sum in the size methods: a 300-pixel bubble with a symbol leaves
    // 300 - 44 - 12 - 20 - 12 = 212 for the text.
    return bubbleWidth - textLeft() - 12 - kCloseSide - kPadding;
}

QSize TipBubble::sizeHint() const {
    const QFontMetrics metrics(font());
    // Rounded up, and a pixel to spare: text drawn with wrapping on must fit its line exactly.
    const int textWidth = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(title_))) + 1;
    const int height = std::max(kSymbolSide, metrics.height()) + 2 * kPadding;
    return {textLeft() + textWidth + 12 + kCloseSide + kPadding, height + arrowHeight};
}

QSize TipBubble::sizeForWidth(int maxWidth) const {
    const QSize oneLine = sizeHint();
    if (oneLine.width() <= maxWidth) {
        return oneLine;
    }
    // Never narrower than its longest word.
    const QFontMetrics metrics(font());
    int longestWord = 0;
    for (const QString& word : title_.split(u' ', Qt::SkipEmptyParts)) {
        longestWord = std::max(longestWord, metrics.horizontalAdvance(word));
    }
    // A long word can make the result wider than maxWidth, so the caller must not take that as a
    // hard limit.
    const int textWidth = std::max(textWidthFor(maxWidth), longestWord);
    // The height of 10000 is only ample room for wrapping; the height the text really takes is
    // read from the result.
    const QRect text = metrics.boundingRect(QRect(0, 0, textWidth, 10000),
                                            Qt::AlignLeft | Qt::TextWordWrap, title_);
    const int height = std::max(kSymbolSide, text.height()) + 2 * kPadding;
    return {textLeft() + textWidth + 12 + kCloseSide + kPadding, height + arrowHeight};
}

QSize TipBubble::minimumSizeHint() const {
    return sizeHint();
}

void TipBubble::resizeEvent(QResizeEvent*) {
    const int bodyTop = arrowHeight;
    // The extra 4 moves the button a little into the right padding.
    close_->move(width() - kPadding - kCloseSide + 4,
                 bodyTop + (height() - bodyTop - kCloseSide) / 2);
}

void TipBubble::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel outline on whole pixels and keeps it inside the
    // widget.
    const QRectF body(0.5, arrowHeight + 0.5, width() - 1, height() - arrowHeight - 1);
    // A negative arrowX_ means no position is set, and the arrow goes to the middle.
    const double ax = arrowX_ >= 0 ? arrowX_ : width() / 2.0;
    QPainterPath shape;
    shape.addRoundedRect(body, kRadius, kRadius);
    QPainterPath arrow;
    // The arrow's base reaches one pixel into the body so that the two shapes overlap and unite
    // into one outline, with no line between them.
    arrow.moveTo(ax - arrowHeight, body.top() + 1);
    arrow.lineTo(ax, 0.5);
    arrow.lineTo(ax + arrowHeight, body.top() + 1);
    arrow.closeSubpath();
    shape = shape.united(arrow);
    const QPalette& pal = palette();
    painter.fillPath(shape, pal.color(QPalette::Base));
    painter.setPen(QPen(pal.color(QPalette::Mid), 1));
    painter.drawPath(shape);

    int x = kPadding;
    if (!symbol_.isEmpty()) {
        SymbolArt::paint(painter, symbol_,
                         QRectF(x, body.center().y() - kSymbolSide / 2.0, kSymbolSide, kSymbolSide),
                         pal.color(QPalette::Highlight));
        x += kSymbolSide + 10;
    }
    painter.setPen(pal.color(QPalette::Text));
    // The same text width as in the size methods, so the lines break where they were measured.
    painter.drawText(QRectF(x, body.top(), textWidthFor(width()), body.height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, title_);
}

}  // namespace tavelo::editor
