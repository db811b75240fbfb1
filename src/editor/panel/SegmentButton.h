#pragma once

#include <QPushButton>

namespace tavelo::editor {

// One segment of a SegmentedControl, drawn from the palette alone: the chosen segment takes the
// highlight colour, so it stands out under any light or dark palette and any widget style.
class SegmentButton : public QPushButton {
    Q_OBJECT

public:
    enum class Position { only, first, middle, last };

    SegmentButton(const QString& text, Position position, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Position position_;
};

}  // namespace tavelo::editor
