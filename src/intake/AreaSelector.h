#pragma once

#include <memory>
#include <vector>

#include <QImage>
#include <QObject>
#include <QSet>
#include <QTimer>

class QWindow;

#include "intake/SelectionGeometry.h"
#include "platform/capture/ScreenReader.h"

namespace tavelo::intake {

class SelectionWindow;

// Tavelo's own area selector, over a picture of every screen taken just before: drag an area,
// nudge it with the arrow keys (Shift resizes), click a window to take its rectangle, Enter to
// confirm, Escape to cancel. It runs within the event loop, so the rest of the program (the tray
// menu, D-Bus requests) keeps answering while the user picks.
//
// The keyboard is grabbed only by its own windows; an X server drops such a grab as soon as the
// window is unmapped or the program's connection ends, so a crash never leaves it behind.
class AreaSelector : public QObject {
    Q_OBJECT
public:
    AreaSelector(std::vector<platform::ScreenPixels> screens, std::vector<QRect> windows,
                 QObject* parent = nullptr);
    ~AreaSelector() override;

    // Whether full-screen windows of ours can cover every screen: on X11, and on Wayland when Qt
    // speaks it itself.
    static bool canCoverScreens();

    // Shows the selector on every screen; it ends with exactly one of selected or cancelled.
    void start();
    // Ends it as Escape does.
    void cancel();

    const SelectionGeometry& geometry() const { return geometry_; }

    // Input from the selector's windows, in device pixels of the desktop.
    void press(QPoint point);
    void move(QPoint point);
    void release(QPoint point);
    void key(int key, Qt::KeyboardModifiers modifiers);

signals:
    // The pixels of the confirmed selection.
    void selected(const QImage& image);
    void cancelled();

protected:
    // While it is up, the keys typed anywhere in the program are the selector's.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish(const QImage& image);
    // Puts the selector back on top when another window of the program comes up over it.
    void stayOnTop(QWindow* focused);
    void grabKeyboard();
    void repaint();
    // Whether an expose event says one of our windows, once shown, was taken off the screen.
    bool unmappedByOthers(QObject* window);

    std::vector<platform::ScreenPixels> screens_;
    SelectionGeometry geometry_;
    std::vector<std::unique_ptr<SelectionWindow>> windows_;
    QTimer grabRetry_;
    int grabAttempts_ = 0;
    QSet<QObject*> everExposed_;
    bool finished_ = false;
};

}  // namespace tavelo::intake
