/*
 * Builds a card that explains how to reach the program on a desktop without a tray. An information
 * symbol stands on the left, with the wrapping text and the button below it in a column on the
 * right. A click on the button is only passed on as dismissed(): the card does not hide itself
 * here.
 */
#include "home/NoTrayNote.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "home/SymbolLabel.h"
#include "styling/Styling.h"

namespace tavelo::home {

const QString NoTrayNote::text = QStringLiteral(
    "This desktop has no tray, so Tavelo has no icon in the panel. It keeps running in the "
    "background: use the hot keys or the buttons under Capture below. To bring this window back "
    "after closing it, start Tavelo again from the applications menu.");

NoTrayNote::NoTrayNote(QWidget* parent)
    : HomeCard(0.16, parent), dismiss_(new QPushButton(QStringLiteral("Got It"), this)) {
    setObjectName(QStringLiteral("noTrayNote"));
    auto* row = new QHBoxLayout(this);
    // The layout spans the whole widget, so shadowMargin is added to the 16 pixels of padding;
    // without it the contents would move outwards by that much.
    const int margin = 16 + HomeCard::shadowMargin;
    row->setContentsMargins(margin, margin, margin, margin);
    row->setSpacing(12);
    row->addWidget(new SymbolLabel({QStringLiteral("dialog-information-symbolic"),
                                    QStringLiteral("dialog-information")},
                                   styling::systemColor(styling::SystemColor::blue).toQColor(),
                                   fontMetrics().height() + 4, this),
                   0, Qt::AlignTop);
    // Made without a parent: addLayout() below hands it to the row, and its stretch of 1 gives it
    // the width the symbol leaves.
    auto* column = new QVBoxLayout;
    column->setSpacing(10);
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("noTrayNoteText"));
    label->setWordWrap(true);
    column->addWidget(label);
    dismiss_->setObjectName(QStringLiteral("noTrayNoteDismiss"));
    column->addWidget(dismiss_, 0, Qt::AlignRight);
    row->addLayout(column, 1);
    connect(dismiss_, &QPushButton::clicked, this, &NoTrayNote::dismissed);
}

}  // namespace tavelo::home
