/*
 * Paints a message card and fades it by animating the `opacity` property, whose setter repaints
 * the widget. A call to present() records the requested kind and starts the fade; the kind last
 * shown is kept apart from it, so the title and symbol stay in place while the card fades out. The
 * widget hides itself once a fade-out has run to its end.
 */
#include "editor/window/ConfirmationCard.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

#include "editor/panel/SymbolArt.h"
#include "raster/DropShadow.h"

namespace tavelo::editor {

namespace {

// Room around the card for its shadow (radius 10: three standard deviations of 5).
constexpr int kShadowMargin = 16;
constexpr double kCornerRadius = 12;

}  // namespace

ConfirmationCard::ConfirmationCard(QWidget* parent)
    : QWidget(parent), fade_(new QPropertyAnimation(this, "opacity", this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    fade_->setDuration(fadeMs);
    fade_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(fade_, &QPropertyAnimation::finished, this, [this] {
        // Stopping a fade early does not emit finished, so this runs at a natural end. After a
        // fade-in `kind_` is set and the card stays; after a fade-out it is empty and the widget
        // can go.
        if (!kind_) {
            hide();
        }
    });
    resize(sizeHint());
    hide();
}

QSize ConfirmationCard::sizeHint() const {
    // 220 + 2 × 16 gives a widget of 252 × 252.
    return {cardSide + 2 * kShadowMargin, cardSide + 2 * kShadowMargin};
}

QString ConfirmationCard::title() const {
    switch (shownKind_) {
        case Kind::saved:
            return QStringLiteral("Image Saved!");
        case Kind::copied:
            return QStringLiteral("Image Copied!");
        case Kind::notSaved:
            return QStringLiteral("Image Not Saved");
        case Kind::projectSaved:
            return QStringLiteral("Project Saved!");
    }
    return {};
}

QString ConfirmationCard::symbol() const {
    switch (shownKind_) {
        case Kind::saved:
            return QStringLiteral("checkmark");
        case Kind::copied:
            return QStringLiteral("doc.on.clipboard");
        case Kind::notSaved:
            return QStringLiteral("exclamationmark.triangle");
        case Kind::projectSaved:
            return QStringLiteral("checkmark");
    }
    return {};
}

void ConfirmationCard::present(std::optional<Kind> kind, const QString& detail) {
    // A repeated request, or a second request to hide, must not restart the fade. The same kind
    // with a new detail does go on, so the new line gets shown.
    if (kind == kind_ && (!kind || detail == detail_)) {
        return;
    }
    kind_ = kind;
    if (kind) {
        shownKind_ = *kind;
        detail_ = detail;
        show();
        raise();
    }
    fade_->stop();
    // Starts from the present opacity, so a card caught at 0.4 while fading in fades out from 0.4
    // instead of jumping to full strength first.
    fade_->setStartValue(opacity_);
    fade_->setEndValue(kind ? 1.0 : 0.0);
    fade_->start();
    update();
}

void ConfirmationCard::setOpacity(double opacity) {
    opacity_ = opacity;
    update();
}

void ConfirmationCard::paintEvent(QPaintEvent*) {
    const QRectF card(kShadowMargin, kShadowMargin, cardSide, cardSide);
    // The blurred shadow is drawn once and reused for the frames of a fade. The first paint finds
    // a null image of size 0 × 0 and so builds it.
    if (shadow_.size() != size()) {
        shadow_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        shadow_.fill(Qt::transparent);
        raster::RoundedRectShadow shadow;
        shadow.shape = card;
        shadow.radius = kCornerRadius;
        shadow.sigma = 5;
        shadow.color = {0, 0, 0, 0.33f};
        raster::drawRoundedRectShadow(shadow_, shadow_.rect(), shadow);
    }
    QPainter painter(this);
    painter.setOpacity(opacity_);
    painter.drawImage(0, 0, shadow_);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(card, kCornerRadius, kCornerRadius);
    // A dark, slightly see-through head-up panel: the content beneath shows faintly.
    painter.fillPath(shape, QColor(38, 38, 42, 222));
    painter.setPen(QColor(255, 255, 255, 40));
    painter.drawPath(shape);

    const QColor foreground(Qt::white);
    // With the card's top left at (16, 16), the symbol fills x 71 to 181 and y 46 to 156, the
    // title's box starts at y 164 and the detail line at y 202.
    SymbolArt::paint(painter, symbol(), QRectF(card.center().x() - 55, card.top() + 30, 110, 110),
                     foreground);
    QFont font(QStringLiteral("Quicksand"));
    font.setPixelSize(24);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(foreground);
    painter.drawText(QRectF(card.left(), card.top() + 148, card.width(), 40), Qt::AlignCenter,
                     title());
    if (!detail_.isEmpty()) {
        QFont small = font;
        small.setPixelSize(13);
        small.setWeight(QFont::Normal);
        painter.setFont(small);
        // 14 pixels stay free on either side, which leaves 192 for the text; a longer one loses
        // its middle and keeps its start and end.
        const QRectF line(card.left() + 14, card.top() + 186, card.width() - 28, 22);
        painter.drawText(line, Qt::AlignCenter,
                         QFontMetrics(small).elidedText(detail_, Qt::ElideMiddle,
                                                        static_cast<int>(line.width())));
    }
}

}  // namespace tavelo::editor
