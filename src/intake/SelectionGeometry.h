#pragma once

#include <optional>
#include <vector>

#include <QPoint>
#include <QRect>

namespace tavelo::intake {

// What the user has picked so far in the area selector, in device pixels of the desktop: a
// rectangle dragged, nudged or taken from a window, always within the one screen it began on.
class SelectionGeometry {
public:
    // A press and release this close together is a click, not a drag.
    static constexpr int kClickSlop = 3;

    // `windows`: the rectangles of the windows on screen, the top-most first.
    SelectionGeometry(std::vector<QRect> screens, std::vector<QRect> windows);

    void hover(QPoint point);
    void press(QPoint point);
    void drag(QPoint point);
    // A release where the press was takes the window under the point (the screen where there is
    // none) as the selection.
    void release(QPoint point);
    // Moves the selection by (dx, dy), or with `resize` moves its right and bottom edges instead;
    // it stays on its screen and at least one pixel big.
    void nudge(int dx, int dy, bool resize);

    // The selection; absent while nothing is picked.
    std::optional<QRect> selection() const;
    // The screen the selection (or else the pointer) is on; -1 when off every screen.
    int screenIndex() const;
    QPoint pointer() const { return pointer_; }
    bool dragging() const { return anchor_.has_value(); }

private:
    int screenAt(QPoint point) const;
    // The rectangle from the press to `point`, on the press's screen.
    QRect spanTo(QPoint point) const;

    std::vector<QRect> screens_;
    std::vector<QRect> windows_;
    QPoint pointer_;
    std::optional<QPoint> anchor_;  // where the button went down, while it is down
    bool moved_ = false;            // the pointer left the click slop since the press
    int screen_ = -1;               // of the press, or of the pointer while nothing is picked
    QRect selection_;               // empty while nothing is picked
};

}  // namespace tavelo::intake
