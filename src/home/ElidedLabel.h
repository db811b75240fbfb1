#pragma once

#include <QLabel>

namespace tavelo::home {

// One line of text that, when too long for its space, loses its middle to an ellipsis.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tavelo::home
