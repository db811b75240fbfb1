#include "intake/AreaSelector.h"

#include <algorithm>

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "intake/SelectionWindow.h"
#include "platform/PlatformLoader.h"

namespace tavelo::intake {

namespace {

// A keyboard grab fails while another program holds one (an open menu); it is tried again for
// this long, and Escape still works through the focus meanwhile.
constexpr int kGrabRetryMilliseconds = 25;
constexpr int kGrabAttempts = 200;

// The pointer as a device pixel of the desktop; Qt reports it in logical pixels.
QPoint pointerPixel(const std::vector<platform::ScreenPixels>& screens) {
    const QPoint logical = QCursor::pos();
    for (const platform::ScreenPixels& screen : screens) {
        const QPoint origin = screen.screen.pixels.topLeft();
        const QSizeF size = QSizeF(screen.screen.pixels.size()) / screen.screen.scale;
        if (QRectF(origin, size).contains(logical)) {
            return origin + (logical - origin) * screen.screen.scale;
        }
    }
    return logical;
}

std::vector<QRect> screenRects(const std::vector<platform::ScreenPixels>& screens) {
    std::vector<QRect> rects;
    rects.reserve(screens.size());
    for (const platform::ScreenPixels& screen : screens) {
        rects.push_back(screen.screen.pixels);
    }
    return rects;
}

}  // namespace

AreaSelector::AreaSelector(std::vector<platform::ScreenPixels> screens, std::vector<QRect> windows,
                           QObject* parent)
    : QObject(parent),
      screens_(std::move(screens)),
      geometry_(screenRects(screens_), std::move(windows)) {
    grabRetry_.setInterval(kGrabRetryMilliseconds);
    connect(&grabRetry_, &QTimer::timeout, this, &AreaSelector::grabKeyboard);
}

AreaSelector::~AreaSelector() {
    // Unmapping the windows releases the grab; the windows go with the selector whatever ends it.
    for (const auto& window : windows_) {
        window->setKeyboardGrabEnabled(false);
        window->hide();
    }
}

bool AreaSelector::canCoverScreens() {
    using platform::DisplayServer;
    using platform::PlatformLoader;
    const DisplayServer toolkit = PlatformLoader::toolkitDisplayServer();
    return toolkit == PlatformLoader::displayServer() && toolkit != DisplayServer::none;
}

void AreaSelector::start() {
    for (const platform::ScreenPixels& screen : screens_) {
        windows_.push_back(std::make_unique<SelectionWindow>(*this, screen));
    }
    // A screen that goes away mid-selection would leave a window with nothing under it.
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &AreaSelector::cancel);
    // Qt hands keys to the program's focus window, which may be another of ours (the home window
    // asked for meanwhile), even while our grab holds the keyboard.
    qGuiApp->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &AreaSelector::stayOnTop);
    geometry_.hover(pointerPixel(screens_));
    for (const auto& window : windows_) {
        window->cover();
    }
    grabKeyboard();
}

void AreaSelector::grabKeyboard() {
    if (finished_ || windows_.empty()) {
        grabRetry_.stop();
        return;
    }
    // The window under the pointer takes the keys; key presses reach the selector from any.
    SelectionWindow* target = windows_.front().get();
    for (const auto& window : windows_) {
        if (window->screenPixels().screen.pixels.contains(geometry_.pointer())) {
            target = window.get();
        }
    }
    target->requestActivate();
    if (target->isExposed() && target->setKeyboardGrabEnabled(true)) {
        grabRetry_.stop();
        return;
    }
    if (++grabAttempts_ < kGrabAttempts) {
        grabRetry_.start();
    } else {
        grabRetry_.stop();
    }
}

bool AreaSelector::eventFilter(QObject* watched, QEvent* event) {
    if (finished_ || !watched->isWindowType()) {
        return QObject::eventFilter(watched, event);
    }
    const bool ownWindow =
        std::any_of(windows_.begin(), windows_.end(),
                    [watched](const auto& window) { return window.get() == watched; });
    if (ownWindow && event->type() == QEvent::Close) {
        // Closed by the window manager (Alt+F4, its close button) or the session: the selection
        // ends as Esc ends it, so no capture is left waiting for a selector that is gone.
        cancel();
        return QObject::eventFilter(watched, event);
    }
    if (ownWindow && event->type() == QEvent::Expose && unmappedByOthers(watched)) {
        cancel();
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Taken, so no shortcut of another window (the editor's Ctrl+C) fires meanwhile.
        event->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    this->key(key->key(), key->modifiers());
    return true;
}

bool AreaSelector::unmappedByOthers(QObject* window) {
    const bool exposed = static_cast<QWindow*>(window)->isExposed();
    if (exposed) {
        everExposed_.insert(window);
        return false;
    }
    // On X11 the selector's windows are outside the window manager's hands: once shown, only
    // another client (or its window being destroyed) takes them off the screen. Elsewhere the
    // compositor may hide a window for a moment, and closes it with a Close event.
    return everExposed_.contains(window) &&
           platform::PlatformLoader::toolkitDisplayServer() == platform::DisplayServer::x11;
}

void AreaSelector::stayOnTop(QWindow* focused) {
    if (finished_ || !focused) {
        return;
    }
    for (const auto& window : windows_) {
        if (window.get() == focused) {
            return;
        }
    }
    for (const auto& window : windows_) {
        window->raise();
    }
}

void AreaSelector::repaint() {
    for (const auto& window : windows_) {
        window->update();
    }
}

void AreaSelector::press(QPoint point) {
    geometry_.press(point);
    repaint();
}

void AreaSelector::move(QPoint point) {
    if (geometry_.dragging()) {
        geometry_.drag(point);
    } else {
        geometry_.hover(point);
    }
    repaint();
}

void AreaSelector::release(QPoint point) {
    geometry_.release(point);
    repaint();
}

void AreaSelector::key(int key, Qt::KeyboardModifiers modifiers) {
    const bool resize = modifiers & Qt::ShiftModifier;
    switch (key) {
        case Qt::Key_Escape:
            cancel();
            return;
        case Qt::Key_F4:
            // Alt+F4 closes a window everywhere; the selector's keyboard grab keeps it from the
            // window manager, so the selector closes itself.
            if (modifiers & Qt::AltModifier) {
                cancel();
            }
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            const std::optional<QRect> selection = geometry_.selection();
            const int screen = geometry_.screenIndex();
            if (!selection || screen < 0) {
                return;
            }
            const platform::ScreenPixels& pixels = screens_[std::size_t(screen)];
            finish(pixels.image.copy(selection->translated(-pixels.screen.pixels.topLeft())));
            return;
        }
        case Qt::Key_Left:
            geometry_.nudge(-1, 0, resize);
            break;
        case Qt::Key_Right:
            geometry_.nudge(1, 0, resize);
            break;
        case Qt::Key_Up:
            geometry_.nudge(0, -1, resize);
            break;
        case Qt::Key_Down:
            geometry_.nudge(0, 1, resize);
            break;
        default:
            return;
    }
    repaint();
}

void AreaSelector::cancel() {
    finish(QImage());
}

void AreaSelector::finish(const QImage& image) {
    if (finished_) {
        return;
    }
    finished_ = true;
    grabRetry_.stop();
    qGuiApp->removeEventFilter(this);
    for (const auto& window : windows_) {
        window->setKeyboardGrabEnabled(false);
        window->hide();
    }
    if (image.isNull()) {
        emit cancelled();
    } else {
        emit selected(image);
    }
}

}  // namespace tavelo::intake
