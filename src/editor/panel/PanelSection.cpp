/*
 * Stacks a header row over an initially empty layout and paints the card behind that layout by
 * hand, as the card is not a widget. The card's top follows the header's current geometry, so a
 * taller header moves it down. The symbol is a pixmap made from the stored name and the palette,
 * once during construction and again when the palette changes.
 */
#include "editor/panel/PanelSection.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "editor/panel/PanelSymbols.h"

namespace tavelo::editor {

namespace {
constexpr int kSymbolSize = 16;
constexpr double kCardRadius = 8;
}  // namespace

PanelSection::PanelSection(const QString& symbol, const QString& title, QWidget* parent)
    : QWidget(parent), symbol_(symbol) {
    setObjectName(title);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);

    header_ = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(2, 0, 0, 0);
    headerRow->setSpacing(6);
    symbolLabel_ = new QLabel(header_);
    symbolLabel_->setObjectName(QStringLiteral("symbol"));
    symbolLabel_->setFixedSize(kSymbolSize, kSymbolSize);
    showSymbol();
    title_ = new QLabel(title, header_);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    headerRow->addWidget(symbolLabel_);
    headerRow->addWidget(title_);
    headerRow->addStretch(1);
    outer->addWidget(header_);

    content_ = new QVBoxLayout;
    content_->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    content_->setSpacing(0);
    outer->addLayout(content_);
}

void PanelSection::showSymbol() {
    // A name that yields no icon clears the label, which keeps its fixed size, so titles stay
    // aligned.
    const QIcon icon = PanelSymbols::icon(symbol_, palette().color(QPalette::WindowText));
    symbolLabel_->setPixmap(
        icon.isNull() ? QPixmap()
                      : icon.pixmap(QSize(kSymbolSize, kSymbolSize), devicePixelRatioF()));
}

void PanelSection::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The symbol is drawn in the text colour: a new palette (a theme switch) redraws it.
    if (event->type() == QEvent::PaletteChange) {
        showSymbol();
    }
}

QString PanelSection::title() const {
    return title_->text();
}

void PanelSection::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // bottom() is the header's last pixel row: for a height of 20 it is 19, so the card starts at
    // 23.5, around the content that the layout's spacing of 4 puts at 24. Change the two together.
    // The half pixels centre the one-pixel edge on whole pixels and keep it inside the widget.
    const QRectF card =
        QRectF(rect()).adjusted(0.5, header_->geometry().bottom() + 4.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(card, kCardRadius, kCardRadius);
    QColor fill = palette().color(QPalette::Base);
    fill.setAlphaF(0.55f);
    QColor edge = palette().color(QPalette::Mid);
    edge.setAlphaF(0.5f);
    painter.fillPath(path, fill);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(path);
}

}  // namespace tavelo::editor
