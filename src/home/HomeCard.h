#pragma once

#include <QWidget>

namespace tavelo::home {

// A card of the home window: its content on a softly tinted rounded rectangle (radius 18) with
// a small shadow below.
class HomeCard : public QWidget {
    Q_OBJECT
public:
    // fillOpacity: how strongly the secondary text colour tints the card (0.10, 0.09).
    HomeCard(qreal fillOpacity, QWidget* parent = nullptr);

    // Room around the card's rectangle for its shadow, inside the widget.
    static constexpr int shadowMargin = 3;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal fillOpacity_;
};

}  // namespace tavelo::home
