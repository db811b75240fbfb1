#include "home/HotkeyStatusLine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "home/HotkeyStatusText.h"
#include "home/SymbolLabel.h"
#include "styling/Styling.h"

namespace tavelo::home {

HotkeyStatusLine::HotkeyStatusLine(QWidget* parent)
    : QWidget(parent), message_(new QLabel(this)), action_(new QPushButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    message_->setObjectName(QStringLiteral("hotkeyStatusMessage"));
    message_->setWordWrap(true);
    // Secondary text: a note on the row, not a heading of its own.
    message_->setForegroundRole(QPalette::PlaceholderText);
    action_->setObjectName(QStringLiteral("hotkeyRemedy"));
    // The message wraps; the button keeps its whole label.
    action_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    warning_ = new SymbolLabel(
        {QStringLiteral("dialog-warning-symbolic"), QStringLiteral("dialog-warning")},
        styling::systemColor(styling::SystemColor::orange).toQColor(), fontMetrics().height(),
        this);
    warning_->hide();
    layout->addWidget(warning_, 0, Qt::AlignTop);
    layout->addWidget(message_, 1);
    layout->addWidget(action_, 0, Qt::AlignVCenter);
    connect(action_, &QPushButton::clicked, this, [this] { emit remedyChosen(status_.remedy); });
    hide();
}

void HotkeyStatusLine::showStatus(const platform::HotkeyStatus& status) {
    status_ = status;
    const HotkeyStatusText text = HotkeyStatusText::of(status);
    message_->setText(text.message);
    action_->setText(text.actionLabel);
    // Room around the label, as the page's other buttons have.
    action_->setMinimumWidth(action_->fontMetrics().horizontalAdvance(text.actionLabel) +
                             2 * action_->fontMetrics().height());
    action_->setVisible(!text.actionLabel.isEmpty());
    // A key that does not work is worth the user's eye (full-contrast text beside a warning
    // sign); one waiting for the desktop, or working, is only a note.
    const bool alarming = status.state == platform::HotkeyState::taken ||
                          status.state == platform::HotkeyState::unavailable ||
                          status.state == platform::HotkeyState::needsSetup;
    warning_->setVisible(alarming);
    message_->setForegroundRole(alarming ? QPalette::WindowText : QPalette::PlaceholderText);
    setVisible(!text.message.isEmpty() || !text.actionLabel.isEmpty());
}

}  // namespace tavelo::home
