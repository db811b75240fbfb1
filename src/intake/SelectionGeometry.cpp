/*
 * Turns pointer positions and nudges into one selection rectangle, in device pixels and within a
 * single screen. A press sets the anchor, drags stretch the rectangle from it, and the release
 * clears it. The anchor steers the other calls: without it a drag only records the pointer, and
 * while it is set a hover leaves the screen alone and a nudge does nothing.
 */
#include "intake/SelectionGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace tavelo::intake {

SelectionGeometry::SelectionGeometry(std::vector<QRect> screens, std::vector<QRect> windows)
    : screens_(std::move(screens)), windows_(std::move(windows)) {}

int SelectionGeometry::screenAt(QPoint point) const {
    for (std::size_t i = 0; i < screens_.size(); ++i) {
        if (screens_[i].contains(point)) {
            return int(i);
        }
    }
    return -1;
}

void SelectionGeometry::hover(QPoint point) {
    pointer_ = point;
    if (selection_.isEmpty() && !anchor_) {
        screen_ = screenAt(point);
    }
}

void SelectionGeometry::press(QPoint point) {
    const int screen = screenAt(point);
    // A press off the screens changes nothing, so an anchor comes with a valid screen_ for spanTo
    // to index.
    if (screen < 0) {
        return;
    }
    pointer_ = point;
    anchor_ = point;
    moved_ = false;
    screen_ = screen;
    selection_ = QRect();
}

QRect SelectionGeometry::spanTo(QPoint point) const {
    const QRect& screen = screens_[std::size_t(screen_)];
    // The edges lie between pixels: a drag from x 10 to x 110 covers the 100 pixels 10 to 109.
    // The pointer can go no further than the last pixel, so there the edge is the screen's own:
    // otherwise the last row and column could never be taken in.
    const auto clampX = [&](int x) {
        // On a screen of x 0 to 1919, a press at 1900 dragged to 1919 ends at edge 1920, 20 pixels
        // wide.
        return x >= screen.right() ? screen.right() + 1 : std::max(x, screen.left());
    };
    const auto clampY = [&](int y) {
        return y >= screen.bottom() ? screen.bottom() + 1 : std::max(y, screen.top());
    };
    const int x0 = clampX(anchor_->x()), x1 = clampX(point.x());
    const int y0 = clampY(anchor_->y()), y1 = clampY(point.y());
    return QRect(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0));
}

void SelectionGeometry::drag(QPoint point) {
    pointer_ = point;
    if (!anchor_) {
        return;
    }
    // The distance is |dx| + |dy|: (2, 1) is still a click, (2, 2) a drag. Once moved_ is set,
    // coming back near the press stays a drag.
    if (!moved_ && (point - *anchor_).manhattanLength() <= kClickSlop) {
        return;
    }
    moved_ = true;
    selection_ = spanTo(point);
}

void SelectionGeometry::release(QPoint point) {
    if (!anchor_) {
        return;
    }
    // Comes before the reset, because spanTo measures from the anchor.
    drag(point);
    const QPoint pressed = *anchor_;
    anchor_.reset();
    if (moved_) {
        return;
    }
    const QRect& screen = screens_[std::size_t(screen_)];
    selection_ = screen;
    // The first match is the top-most window; its parts off the screen are cut away.
    for (const QRect& window : windows_) {
        if (window.contains(pressed)) {
            selection_ = window.intersected(screen);
            break;
        }
    }
}

void SelectionGeometry::nudge(int dx, int dy, bool resize) {
    if (selection_.isEmpty() || anchor_) {
        return;
    }
    const QRect& screen = screens_[std::size_t(screen_)];
    if (resize) {
        // At x 1900 on a screen ending at 1919, the width stops at 20.
        const int width =
            std::clamp(selection_.width() + dx, 1, screen.right() + 1 - selection_.x());
        const int height =
            std::clamp(selection_.height() + dy, 1, screen.bottom() + 1 - selection_.y());
        selection_.setSize(QSize(width, height));
        return;
    }
    const int x =
        std::clamp(selection_.x() + dx, screen.left(), screen.right() + 1 - selection_.width());
    const int y =
        std::clamp(selection_.y() + dy, screen.top(), screen.bottom() + 1 - selection_.height());
    selection_.moveTopLeft(QPoint(x, y));
}

std::optional<QRect> SelectionGeometry::selection() const {
    // A drag along one axis only has no width or no height, and so counts as nothing picked.
    if (selection_.isEmpty()) {
        return std::nullopt;
    }
    return selection_;
}

int SelectionGeometry::screenIndex() const {
    return screen_;
}

}  // namespace tavelo::intake
