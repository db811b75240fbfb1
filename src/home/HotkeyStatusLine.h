#pragma once

#include <QWidget>

#include "platform/hotkeys/HotkeyStatus.h"

class QLabel;
class QPushButton;

namespace tavelo::home {

class SymbolLabel;

// The line under a hot-key row that says whether its key works, and offers the one action that
// mends it. Hidden while there is nothing to say.
class HotkeyStatusLine : public QWidget {
    Q_OBJECT
public:
    explicit HotkeyStatusLine(QWidget* parent = nullptr);

    void showStatus(const platform::HotkeyStatus& status);

    QLabel* messageLabel() const { return message_; }
    QPushButton* actionButton() const { return action_; }
    platform::HotkeyStatus status() const { return status_; }

signals:
    void remedyChosen(platform::HotkeyRemedy remedy);

private:
    SymbolLabel* warning_ = nullptr;
    QLabel* message_;
    QPushButton* action_;
    platform::HotkeyStatus status_;
};

}  // namespace tavelo::home
