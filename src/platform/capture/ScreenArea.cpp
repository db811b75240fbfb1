/*
 * Lists Qt's screens as ScreenArea values, turning their logical sizes into device pixels and
 * putting the primary one in front.
 */
#include "platform/capture/ScreenArea.h"

#include <cmath>

#include <QGuiApplication>
#include <QScreen>

namespace tavelo::platform {

std::vector<ScreenArea> ScreenArea::current() {
    std::vector<ScreenArea> areas;
    // Qt's screen list needs a QGuiApplication; a console program gets an empty list.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return areas;
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect logical = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        // At ratio 1.5, a 1280x720 screen at (1920, 0) becomes 1920x1080, still at (1920, 0).
        ScreenArea area{screen->name(),
                        QRect(logical.topLeft(), QSize(int(std::lround(logical.width() * ratio)),
                                                       int(std::lround(logical.height() * ratio)))),
                        ratio, screen == primary, screen};
        if (area.primary) {
            areas.insert(areas.begin(), area);
        } else {
            areas.push_back(area);
        }
    }
    return areas;
}

}  // namespace tavelo::platform
