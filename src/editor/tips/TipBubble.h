#pragma once

#include <QWidget>

class QToolButton;

namespace tavelo::editor {

class Tip;

// How a tip looks: a rounded bubble with its arrow on the top edge, the tip's symbol, its title
// and a close control. Used inline below the preview and as a popover under a toolbar button.
class TipBubble : public QWidget {
    Q_OBJECT

public:
    static constexpr int arrowHeight = 8;

    explicit TipBubble(const Tip& tip, QWidget* parent = nullptr);

    QString title() const { return title_; }
    // Where the arrow's tip points, as an x offset within the bubble (the middle by default).
    void setArrowX(int x);

    // On one line.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // No wider than `maxWidth`: the title wraps onto more lines where one is too long.
    QSize sizeForWidth(int maxWidth) const;

signals:
    // The user pressed the close control.
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int textLeft() const;
    int textWidthFor(int bubbleWidth) const;

    QString title_;
    QString symbol_;
    int arrowX_ = -1;
    QToolButton* close_;
};

}  // namespace tavelo::editor
