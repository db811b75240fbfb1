#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace tavelo::editor {

// One titled group box of the controls panel: the header (symbol, then title) above a rounded
// card that holds the controls.
class PanelSection : public QWidget {
    Q_OBJECT

public:
    // Padding between the card's edge and its controls.
    static constexpr int cardPadding = 8;

    PanelSection(const QString& symbol, const QString& title, QWidget* parent = nullptr);

    QString title() const;
    // The card's layout; the caller fills it.
    QVBoxLayout& content() { return *content_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showSymbol();

    QString symbol_;
    QLabel* symbolLabel_;
    QWidget* header_;
    QLabel* title_;
    QVBoxLayout* content_;
};

}  // namespace tavelo::editor
